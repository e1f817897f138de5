// vorella-floor SONG.mid: writes the bytes of SONG.mid to out.mid in the current
// folder and does nothing else. A song run is timed against this process: it
// is what writing the same file costs with nothing to compute.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vorella-floor SONG.mid\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    std::fseek(in, 0, SEEK_END);
    const long length = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    std::vector<unsigned char> bytes(length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    std::FILE* out = std::fopen("out.mid", "wb");
    if (out == nullptr) return 1;
    const bool written = std::fwrite(bytes.data(), 1, size, out) == size;
    return std::fclose(out) == 0 && written ? 0 : 1;
}
