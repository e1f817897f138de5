#pragma once

// FluidSynth opened at run time. The audio library does not link libfluidsynth:
// linking it would load it and its ~64 dependencies (SDL2, X11, PulseAudio,
// JACK, libsndfile, ...) at every start of the window and of vorella-cli, most
// of which never play a note. Instead the FluidSynth functions the audio code
// calls are looked up once, on the first use of any of them. The header still
// supplies the types, and every pointer has the type of the function it
// stands for, so each call is checked against the header as if it were linked.
// Private to the audio library.

#include <fluidsynth.h>

namespace vorella::audio {

// Every FluidSynth function the audio code calls. A call to one that is not
// listed fails to link, since nothing provides the real symbol.
#define VORELLA_FLUID_FUNCTIONS(X)        \
    X(fluid_set_log_function)             \
    X(fluid_free)                         \
    X(fluid_is_midifile)                  \
    X(new_fluid_settings)                 \
    X(delete_fluid_settings)              \
    X(fluid_settings_setstr)              \
    X(fluid_settings_setnum)              \
    X(fluid_settings_setint)              \
    X(fluid_settings_getint)              \
    X(fluid_settings_dupstr)              \
    X(fluid_settings_foreach_option)      \
    X(new_fluid_synth)                    \
    X(delete_fluid_synth)                 \
    X(fluid_synth_sfload)                 \
    X(fluid_synth_system_reset)           \
    X(fluid_synth_all_notes_off)          \
    X(fluid_synth_handle_midi_event)      \
    X(fluid_synth_get_active_voice_count) \
    X(fluid_synth_set_gain)               \
    X(fluid_midi_event_get_type)          \
    X(fluid_midi_event_get_velocity)      \
    X(fluid_midi_event_get_key)           \
    X(fluid_midi_event_get_channel)       \
    X(new_fluid_player)                   \
    X(delete_fluid_player)                \
    X(fluid_player_add_mem)               \
    X(fluid_player_set_playback_callback) \
    X(fluid_player_set_tick_callback)     \
    X(fluid_player_play)                  \
    X(fluid_player_stop)                  \
    X(fluid_player_get_status)            \
    X(fluid_player_get_total_ticks)       \
    X(fluid_player_get_current_tick)      \
    X(fluid_player_seek)                  \
    X(new_fluid_audio_driver)             \
    X(delete_fluid_audio_driver)          \
    X(fluid_synth_write_float)

/// The FluidSynth functions, each member named and typed like the function it
/// points to: Fluid().new_fluid_settings() calls new_fluid_settings().
struct FluidApi {
#define VORELLA_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    VORELLA_FLUID_FUNCTIONS(VORELLA_FLUID_POINTER)
#undef VORELLA_FLUID_POINTER
};

/// FluidSynth's functions. The first call, from any thread, opens the library
/// and looks up every function; later calls return the same table at once.
/// The outcome of that first attempt holds for the life of the process.
/// Throws VorellaError naming the library, the loader's reason and the package
/// to install when the library cannot be opened or lacks one of the functions.
const FluidApi& Fluid();

}  // namespace vorella::audio
