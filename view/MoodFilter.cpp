#include "view/MoodFilter.h"

#include <string>

#include "base/AsciiText.h"
#include "plan/Emotions.h"

namespace vorella {

std::vector<int> MoodsMatching(std::string_view typed) {
    const std::string wanted = AsciiLower(TrimAsciiSpace(typed));
    std::vector<int> moods;
    for (int index = 0; index < kEmotionCount; ++index)
        if (wanted.empty() || AsciiLower(EmotionText(index)).find(wanted) != std::string::npos) moods.push_back(index);
    return moods;
}

}  // namespace vorella
