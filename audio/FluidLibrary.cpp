#include "audio/internal/FluidLibrary.h"

#include <dlfcn.h>

#include <string>

#include "base/VorellaError.h"

#ifndef VORELLA_FLUIDSYNTH_SONAME
#error "VORELLA_FLUIDSYNTH_SONAME must name the FluidSynth library to open, e.g. \"libfluidsynth.so.3\""
#endif
#ifndef VORELLA_FLUIDSYNTH_PACKAGE
#error "VORELLA_FLUIDSYNTH_PACKAGE must name the package that installs it, e.g. \"libfluidsynth3\""
#endif

namespace vorella::audio {
namespace {

/// The table, or why there is none.
struct LoadedLibrary {
    FluidApi api;
    std::string failure;  ///< the loader's reason; empty when api is complete
};

std::string LoaderReason(const char* fallback) {
    const char* reason = ::dlerror();
    return reason ? std::string(reason) : std::string(fallback);
}

LoadedLibrary Load() {
    LoadedLibrary loaded;
    // RTLD_NOW: a missing symbol in FluidSynth or in one of its own
    // dependencies shows here, as one clear error, rather than as a crash in
    // the middle of a song. RTLD_LOCAL: FluidSynth's symbols (and those of the
    // libraries it pulls in) stay out of the way of everything else.
    void* library = ::dlopen(VORELLA_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        loaded.failure = LoaderReason("the system loader gave no reason");
        return loaded;
    }
    // dlsym reports a missing symbol only through dlerror, so the old message
    // is cleared before each look-up.
#define VORELLA_FLUID_RESOLVE(name)                                              \
    if (loaded.failure.empty()) {                                                \
        ::dlerror();                                                             \
        if (void* symbol = ::dlsym(library, #name))                              \
            loaded.api.name = reinterpret_cast<decltype(&::name)>(symbol);       \
        else                                                                     \
            loaded.failure = LoaderReason("the library has no function " #name); \
    }
    VORELLA_FLUID_FUNCTIONS(VORELLA_FLUID_RESOLVE)
#undef VORELLA_FLUID_RESOLVE
    // The library stays open for the life of the process. On success
    // FluidSynth's audio threads and the log handler installed into it must
    // never outlive its code; after a missing function it is not used again,
    // and unloading libraries whose initialisers have run (GLib's among them)
    // is not safe, so it is not closed then either.
    if (!loaded.failure.empty()) loaded.api = FluidApi{};
    return loaded;
}

}  // namespace

const FluidApi& Fluid() {
    // A function-local static: opened on the first call, never at start-up,
    // and exactly once even when the first calls come from several threads
    // (a background SoundFont load and the window's thread). A failure is kept
    // too, so every later call reports the same reason without asking the
    // loader again.
    static const LoadedLibrary loaded = Load();
    if (!loaded.failure.empty())
        throw VorellaError(std::string("Playback and WAV export need the FluidSynth library (") +
                           VORELLA_FLUIDSYNTH_SONAME + "), which could not be loaded: " + loaded.failure +
                           ". Install it with: sudo apt-get install " VORELLA_FLUIDSYNTH_PACKAGE
                           ", then start Vorella again.");
    return loaded.api;
}

}  // namespace vorella::audio
