#pragma once

namespace vorella::gm {

/// The General MIDI percussion key map: the note number of each drum sound on
/// the percussion channel (kPercussionChannel), named as General MIDI names them.
inline constexpr int kAcousticBassDrum = 35;
inline constexpr int kBassDrum = 36;  ///< Bass Drum 1, the kick
inline constexpr int kSideStick = 37;
inline constexpr int kAcousticSnare = 38;
inline constexpr int kHandClap = 39;
inline constexpr int kElectricSnare = 40;
inline constexpr int kLowFloorTom = 41;
inline constexpr int kClosedHiHat = 42;
inline constexpr int kHighFloorTom = 43;
inline constexpr int kPedalHiHat = 44;
inline constexpr int kLowTom = 45;
inline constexpr int kOpenHiHat = 46;
inline constexpr int kLowMidTom = 47;
inline constexpr int kHighMidTom = 48;
inline constexpr int kCrashCymbal = 49;  ///< Crash Cymbal 1
inline constexpr int kHighTom = 50;
inline constexpr int kRideCymbal = 51;  ///< Ride Cymbal 1
inline constexpr int kRideBell = 53;
inline constexpr int kTambourine = 54;
inline constexpr int kCowbell = 56;
inline constexpr int kCrashCymbal2 = 57;

}  // namespace vorella::gm
