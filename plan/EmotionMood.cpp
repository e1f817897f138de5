#include "plan/EmotionMood.h"

#include <algorithm>

#include "plan/Emotions.h"

namespace vorella {
namespace {

// One row per emotion of the list, in its order: valence, arousal.
constexpr std::array<EmotionMood, kEmotionCount> kMoods = {{
    {-95, -70},  // 0 suicidal
    {-85, -75},  // 1 depression
    {-85, -65},  // 2 hopelessness
    {-80, -60},  // 3 worthlessness
    {-90, 50},   // 4 agony
    {-80, -40},  // 5 miserable
    {-85, -30},  // 6 despair
    {-75, 20},   // 7 pain
    {-85, -45},  // 8 grief
    {-75, -55},  // 9 sorrow
    {-55, -60},  // 10 melancholy
    {-70, -60},  // 11 sadness
    {-60, -80},  // 12 empty
    {-70, -35},  // 13 helplessness
    {-60, -20},  // 14 guilt
    {-60, -35},  // 15 remorse
    {-70, 30},   // 16 humiliation
    {-45, 35},   // 17 embarrassment
    {-75, 70},   // 18 fear
    {-45, 45},   // 19 fretful
    {-80, 90},   // 20 panic
    {-60, -55},  // 21 gloom
    {-50, 35},   // 22 worry
    {-10, -45},  // 23 reserved
    {-45, 15},   // 24 insecurity
    {-60, -50},  // 25 lonely
    {-40, -40},  // 26 homesickness
    {-25, 80},   // 27 startled
    {-90, 95},   // 28 terror
    {-85, 60},   // 29 anguish
    {-40, -60},  // 30 surrender
    {20, 80},    // 31 lust
    {-85, 70},   // 32 self-destructive
    {-90, 75},   // 33 hatred
    {-65, 90},   // 34 aggression
    {-70, 75},   // 35 hostility
    {-75, 70},   // 36 vengeful
    {-75, 55},   // 37 despise
    {-70, 40},   // 38 disgust
    {-60, 25},   // 39 bitter
    {-10, 75},   // 40 impulsive
    {-70, 85},   // 41 anger
    {10, 55},    // 42 cockiness
    {-60, 50},   // 43 spite
    {-80, 90},   // 44 outrage
    {-90, 100},  // 45 rage
    {-75, 85},   // 46 mad
    {-40, 45},   // 47 perturbed
    {-70, 65},   // 48 paranoia
    {-40, 50},   // 49 greed
    {-60, 55},   // 50 jealousy
    {-65, -10},  // 51 shame
    {-60, 55},   // 52 appalled
    {-55, 30},   // 53 prejudice
    {-25, 75},   // 54 rebellious
    {-45, 20},   // 55 unfriendly
    {-75, 50},   // 56 dread
    {-55, 80},   // 57 alarmed
    {-45, 65},   // 58 nervous
    {-30, 70},   // 59 defiance
    {-45, 40},   // 60 cranky
    {-20, 80},   // 61 reckless
    {-50, 40},   // 62 intolerance
    {5, 55},     // 63 boastful
    {-45, 30},   // 64 grouchy
    {-45, 45},   // 65 annoyance
    {-55, 55},   // 66 frustration
    {-25, 30},   // 67 stubborn
    {-35, 5},    // 68 doubt
    {-25, -5},   // 69 hesitancy
    {-10, 10},   // 70 caution
    {-30, 20},   // 71 self-conscious
    {-30, 55},   // 72 impatience
    {-40, 35},   // 73 suspicion
    {-40, 35},   // 74 uneasiness
    {-55, 45},   // 75 upset
    {-60, -30},  // 76 unhappy
    {-30, 30},   // 77 confusion
    {-25, 40},   // 78 bewildered
    {-15, 25},   // 79 puzzled
    {5, 30},     // 80 vanity
    {-10, 30},   // 81 haughty
    {-25, 25},   // 82 sarcasm
    {-25, -20},  // 83 reluctance
    {0, 30},     // 84 watchful
    {-20, -30},  // 85 timid
    {-15, -35},  // 86 shy
    {-5, -30},   // 87 bashful
    {20, -40},   // 88 tolerance
    {-30, -75},  // 89 boredom
    {-10, -70},  // 90 Indifferent
    {60, -75},   // 91 calm
    {0, -80},    // 92 passivity
    {40, -60},   // 93 patience
    {35, 75},    // 94 daring
    {40, 70},    // 95 bold
    {45, 70},    // 96 venturesome
    {55, 75},    // 97 adventurous
    {80, 80},    // 98 triumph
    {10, 20},    // 99 careless
    {40, -20},   // 100 receptive
    {-10, 20},   // 101 concerned
    {40, 30},    // 102 interested
    {45, 60},    // 103 determination
    {60, 10},    // 104 devotion
    {30, 20},    // 105 attentive
    {45, 0},     // 106 cooperative
    {35, -40},   // 107 humility
    {55, 45},    // 108 sociable
    {75, -70},   // 109 serenity
    {70, -80},   // 110 tranquility
    {50, -20},   // 111 agreeable
    {55, 10},    // 112 approval
    {55, -35},   // 113 acceptance
    {65, 30},    // 114 glad
    {80, 55},    // 115 delight
    {70, -15},   // 116 satisfaction
    {75, 40},    // 117 enjoyment
    {80, 60},    // 118 merry
    {70, -75},   // 119 peaceful
    {70, -10},   // 120 warmhearted
    {40, -40},   // 121 thoughtful
    {60, 45},    // 122 pride
    {55, 15},    // 123 hope
    {45, 60},    // 124 anticipation
    {70, 55},    // 125 amusement
    {55, 70},    // 126 eager
    {75, 80},    // 127 enthusiasm
    {70, 70},    // 128 playful
    {55, -20},   // 129 trusting
    {65, -10},   // 130 caring
    {35, 85},    // 131 astonishment
    {40, 65},    // 132 desire
    {90, 75},    // 133 joy
    {80, 60},    // 134 cheerful
    {80, 75},    // 135 glee
    {65, 10},    // 136 generosity
    {90, 20},    // 137 bliss
    {55, 60},    // 138 awe
    {75, 40},    // 139 pleasure
    {80, 30},    // 140 adoration
    {50, 90},    // 141 arousal
    {65, 25},    // 142 worship
    {60, 85},    // 143 amazement
    {60, -25},   // 144 compassion
    {75, 5},     // 145 affection
    {65, 80},    // 146 passion
    {90, 55},    // 147 happiness
    {90, 40},    // 148 love
    {90, 95},    // 149 ecstasy
    {95, 100},   // 150 euphoria
}};

}  // namespace

EmotionMood EmotionMoodOf(int emotion) {
    return kMoods[static_cast<std::size_t>(std::clamp(emotion, 0, kEmotionCount - 1))];
}

}  // namespace vorella
