#include "song/internal/BlockReport.h"

#include "plan/Emotions.h"

namespace vorella {

void AddBlockReportLine(std::string& report, int block, SectionKind kind, const BlockPicks& picks) {
    const std::string n = std::to_string(KindIndex(kind));
    const auto role = [&](const char* name, int pick, const char* after) {
        report += name;
        report += n;
        report += " : ";
        report += EmotionText(pick);
        report += after;
    };
    report += "Measure: ";
    report += std::to_string(2 * block + 1);
    report += " & ";
    report += std::to_string(2 * block + 2);
    report += "\t";
    role("Drum ", picks.drum, "    \t");
    role("Chords ", picks.chords, "    \t");
    role("Melody ", picks.melody, "   \t");
    role("Harmony ", picks.harmony, "    \t");
    role("Counter Melody ", picks.counterMelody, "   \t");
    role("Guitar Riff ", picks.guitarRiff, "\t");
    role("Bass ", picks.bass, "    \n");
}

}  // namespace vorella
