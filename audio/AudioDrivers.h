#pragma once

#include <string>
#include <vector>

namespace vorella {

/// The audio drivers this FluidSynth offers (its audio.driver options, such
/// as "alsa", "pulseaudio", "jack", "file"), in its order. Loads FluidSynth;
/// throws VorellaError saying what to install when it cannot be loaded.
std::vector<std::string> AudioDrivers();

/// The devices FluidSynth lists for driver (the options of its
/// audio.DRIVER.device setting); empty when it lists none, and then the
/// driver takes a device name typed by hand or its default. Throws as AudioDrivers.
std::vector<std::string> AudioDevices(const std::string& driver);

}  // namespace vorella
