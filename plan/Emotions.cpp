/*
 * Holds the fixed emotion list and translates between its indices and its texts. The position in
 * one constant table is the emotion index used by requests, picks and reports. Going from index to
 * text uses padded strings that are built once and then shared; going from word to index scans the
 * bare words in the table, so padding never affects a match.
 */
#include "plan/Emotions.h"

#include <array>
#include <vector>

#include "base/AsciiText.h"

namespace vorella {
namespace {

// The word and its padding are kept apart so that lookups compare the bare word while the
// displayed text still gets its blanks.
struct EmotionItem {
    const char* word;
    int trailingBlanks;  // part of the item text; the report and summary show them
};

// The number at the end of a row is the index of the first item in its group of five, so
// "miserable" is 5 and "sorrow" is 9. Moving an entry changes what an index means, including the
// default 90, "Indifferent". An entry too many does not compile, but one too few does and leaves a
// null word at the end, which the string building and the lookup cannot take.
constexpr std::array<EmotionItem, kEmotionCount> kItems = {{
    {"suicidal", 13},     {"depression", 6},     {"hopelessness", 1},
    {"worthlessness", 1}, {"agony", 13},  // 0
    {"miserable", 8},     {"despair", 11},       {"pain", 14},
    {"grief", 16},        {"sorrow", 11},  // 5
    {"melancholy", 2},    {"sadness", 6},        {"empty", 11},
    {"helplessness", 0},  {"guilt", 11},  // 10
    {"remorse", 6},       {"humiliation", 5},    {"embarrassment", 0},
    {"fear", 16},         {"fretful", 13},  // 15
    {"panic", 15},        {"gloom", 15},         {"worry", 14},
    {"reserved", 8},      {"insecurity", 7},  // 20
    {"lonely", 14},       {"homesickness", 0},   {"startled", 12},
    {"terror", 12},       {"anguish", 9},  // 25
    {"surrender", 9},     {"lust", 18},          {"self-destructive", 0},
    {"hatred", 12},       {"aggression", 8},  // 30
    {"hostility", 12},    {"vengeful", 9},       {"despise", 13},
    {"disgust", 11},      {"bitter", 15},  // 35
    {"impulsive", 8},     {"anger", 11},         {"cockiness", 8},
    {"spite", 13},        {"outrage", 8},  // 40
    {"rage", 14},         {"mad", 16},           {"perturbed", 8},
    {"paranoia", 8},      {"greed", 11},  // 45
    {"jealousy", 6},      {"shame", 9},          {"appalled", 10},
    {"prejudice", 7},     {"rebellious", 8},  // 50
    {"unfriendly", 8},    {"dread", 14},         {"alarmed", 8},
    {"nervous", 7},       {"defiance", 7},  // 55
    {"cranky", 9},        {"reckless", 8},       {"intolerance", 5},
    {"boastful", 10},     {"grouchy", 8},  // 60
    {"annoyance", 3},     {"frustration", 4},    {"stubborn", 4},
    {"doubt", 9},         {"hesitancy", 3},  // 65
    {"caution", 10},      {"self-conscious", 0}, {"impatience", 3},
    {"suspicion", 5},     {"uneasiness", 4},  // 70
    {"upset", 13},        {"unhappy", 9},        {"confusion", 7},
    {"bewildered", 6},    {"puzzled", 11},  // 75
    {"vanity", 11},       {"haughty", 9},        {"sarcasm", 9},
    {"reluctance", 5},    {"watchful", 8},  // 80
    {"timid", 13},        {"shy", 15},           {"bashful", 9},
    {"tolerance", 7},     {"boredom", 5},  // 85
    {"Indifferent", 3},   {"calm", 12},          {"passivity", 4},
    {"patience", 5},      {"daring", 9},  // 90
    {"bold", 13},         {"venturesome", 0},    {"adventurous", 0},
    {"triumph", 7},       {"careless", 6},  // 95
    {"receptive", 6},     {"concerned", 4},      {"interested", 5},
    {"determination", 0}, {"devotion", 6},  // 100
    {"attentive", 10},    {"cooperative", 2},    {"humility", 9},
    {"sociable", 10},     {"serenity", 9},  // 105
    {"tranquility", 9},   {"agreeable", 8},      {"approval", 11},
    {"acceptance", 7},    {"glad", 16},  // 110
    {"delight", 9},       {"satisfaction", 3},   {"enjoyment", 6},
    {"merry", 11},        {"peaceful", 9},  // 115
    {"warmhearted", 0},   {"thoughtful", 5},     {"pride", 12},
    {"hope", 14},         {"anticipation", 4},  // 120
    {"amusement", 2},     {"eager", 11},         {"enthusiasm", 1},
    {"playful", 10},      {"trusting", 10},  // 125
    {"caring", 11},       {"astonishment", 0},   {"desire", 10},
    {"joy", 16},          {"cheerful", 9},  // 130
    {"glee", 13},         {"generosity", 6},     {"bliss", 13},
    {"awe", 13},          {"pleasure", 10},  // 135
    {"adoration", 5},     {"arousal", 8},        {"worship", 8},
    {"amazement", 2},     {"compassion", 2},  // 140
    {"affection", 7},     {"passion", 9},        {"happiness", 4},
    {"love", 14},         {"ecstasy", 7},  // 145
    {"euphoria", 7},                       // 150
}};

// Builds all padded texts on the first call; C++ runs this initialisation once even if several
// threads arrive together. The vector is never changed afterwards, so references to its strings
// stay valid until the program's statics are destroyed.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> built;
        built.reserve(kItems.size());
        for (const EmotionItem& item : kItems)
            built.push_back(std::string(item.word) + std::string(static_cast<std::size_t>(item.trailingBlanks), ' '));
        return built;
    }();
    return texts;
}

// Folds both sides, because the table itself holds a capital in "Indifferent"; folding only the
// typed word would make that item impossible to find.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace

// An index outside the list throws std::out_of_range from at(); a negative one becomes a huge
// unsigned value in the cast and is caught the same way.
const std::string& EmotionText(int index) { return Texts().at(static_cast<std::size_t>(index)); }

// Strips spaces at both ends, so a padded list text finds its own index again: "guilt" with its 11
// blanks gives 14. Tabs and inner blanks stay and prevent a match. Text made only of spaces
// becomes empty and matches no item.
std::optional<int> EmotionFromWord(std::string_view word) {
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    for (int i = 0; i < kEmotionCount; ++i)
        if (SameWord(word, kItems[static_cast<std::size_t>(i)].word)) return i;
    return std::nullopt;
}

}  // namespace vorella
