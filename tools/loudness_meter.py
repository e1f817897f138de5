"""libebur128 through ctypes, for the tools that measure exported WAV files."""

import ctypes
import math
import wave


class Loudness:
    """Integrated loudness (LUFS) and true peak (dBTP) of 16-bit frames."""

    MODE_I = (1 << 2) | 1
    MODE_TRUE_PEAK = (1 << 5) | 1 | ((1 << 4) | 1)

    def __init__(self):
        self.lib = ctypes.CDLL("libebur128.so.1")
        self.lib.ebur128_init.restype = ctypes.c_void_p
        self.lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.ebur128_add_frames_short.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t]
        self.lib.ebur128_loudness_global.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)]
        self.lib.ebur128_true_peak.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_double)]
        self.lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]

    def measure(self, frames, channels, rate):
        """(integrated LUFS, true peak dBTP) of interleaved 16-bit frames (bytes)."""
        frames = bytes(frames)
        state = ctypes.c_void_p(self.lib.ebur128_init(channels, rate, self.MODE_I | self.MODE_TRUE_PEAK))
        buffer = ctypes.create_string_buffer(frames, len(frames))
        self.lib.ebur128_add_frames_short(state, buffer, len(frames) // (2 * channels))
        loudness = ctypes.c_double()
        self.lib.ebur128_loudness_global(state, ctypes.byref(loudness))
        peak = 0.0
        for channel in range(channels):
            value = ctypes.c_double()
            self.lib.ebur128_true_peak(state, channel, ctypes.byref(value))
            peak = max(peak, value.value)
        self.lib.ebur128_destroy(ctypes.byref(state))
        return loudness.value, 20 * math.log10(peak) if peak > 0 else -200.0


def read_wav(path):
    """(frames as bytes, channels, rate) of a PCM WAV file."""
    with wave.open(path, "rb") as w:
        return w.readframes(w.getnframes()), w.getnchannels(), w.getframerate()
