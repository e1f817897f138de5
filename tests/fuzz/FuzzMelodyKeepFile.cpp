// The melody keep-file reader on any bytes, as the file and as a kept file of
// a run (where only the first 30000 bytes count).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "melody/MelodyWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto melody = vorella::ReadStoredMelody(bytes)) {
        if (melody->blockCount == 0 || melody->records.empty()) std::abort();
        if (melody->records.size() * 2 + 1 != size) std::abort();
        for (const vorella::MelodyRecord& record : melody->records)
            if (record.note < 0 || record.note > 127 || record.lengthSixteenths < 1 || record.lengthSixteenths > 68)
                std::abort();
    }
    vorella::KeptFiles files;
    files[vorella::SectionKind::Bridge].bytes.assign(data, data + size);
    if (const auto kept = vorella::ReadMelodyKeepFile(files, vorella::SectionKind::Bridge))
        if (kept->records.size() * 2 + 1 > vorella::kMaxMelodyKeepBytes) std::abort();
    return 0;
}
