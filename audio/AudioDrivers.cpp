#include "audio/AudioDrivers.h"

#include "audio/internal/FluidSupport.h"

namespace vorella {
namespace {

using namespace vorella::audio;

std::vector<std::string> Options(const std::string& name) {
    SettingsHandle settings = NewSettings();
    std::vector<std::string> options;
    Fluid().fluid_settings_foreach_option(settings.get(), name.c_str(), &options,
                                          [](void* data, const char*, const char* option) {
                                              if (option && *option)
                                                  static_cast<std::vector<std::string>*>(data)->push_back(option);
                                          });
    return options;
}

}  // namespace

std::vector<std::string> AudioDrivers() { return Options("audio.driver"); }

std::vector<std::string> AudioDevices(const std::string& driver) {
    if (driver.empty()) return {};
    return Options("audio." + driver + ".device");
}

}  // namespace vorella
