// Writes the information sound "Sounds/info.wav": a short soft two-note chime of our own making
// (22,050 Hz, mono, 16-bit PCM).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Appends the low byte, then the high byte. RIFF/WAVE stores both its header fields and its
// samples in this little-endian order.
void Pridej16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
void Pridej32(std::string& s, uint32_t v) {
    Pridej16(s, uint16_t(v & 0xffff));
    Pridej16(s, uint16_t(v >> 16));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generuj_zvuk OUTPUT.wav\n");
        return 2;
    }
    const double pi = 3.14159265358979323846;
    const int frekvence = 22050;
    struct Ton {
        double hz, zacatek, delka;
    };
    const Ton tony[] = {{784.0, 0.0, 0.35}, {1046.5, 0.12, 0.45}}; // G5, then C6
    // 0.6 s at 22,050 Hz gives 13,230 samples. The second note starts at 0.12 s and lasts 0.45 s,
    // so it ends at 0.57 s and both notes fit.
    const int vzorku = int(0.6 * frekvence);
    std::vector<double> signal(size_t(vzorku), 0.0);
    for (const Ton& t : tony) {
        for (int i = 0; i < vzorku; ++i) {
            const double cas = double(i) / frekvence - t.zacatek;
            if (cas < 0 || cas > t.delka) continue;
            // A quick attack and an exponential decay, with a quieter octave for a bell-like tone.
            const double obalka = std::min(1.0, cas / 0.005) * std::exp(-cas * 7.0);
            signal[size_t(i)] +=
                obalka * (std::sin(2 * pi * t.hz * cas) + 0.3 * std::sin(2 * pi * 2 * t.hz * cas));
        }
    }
    std::string pcm;
    for (double v : signal)
        Pridej16(pcm, uint16_t(int16_t(std::lround(std::clamp(v * 0.35, -1.0, 1.0) * 32767))));
    std::string wav = "RIFF";
    // The RIFF size counts everything after this field: "WAVE" (4 bytes), the 24-byte fmt chunk
    // and the 8-byte data header make 36, plus the samples.
    Pridej32(wav, uint32_t(36 + pcm.size()));
    wav += "WAVEfmt ";
    Pridej32(wav, 16);
    Pridej16(wav, 1); // PCM
    Pridej16(wav, 1); // mono
    Pridej32(wav, frekvence);
    // Byte rate: 22,050 mono samples of 2 bytes each give 44,100. The block align on the next line
    // is likewise 2 bytes.
    Pridej32(wav, frekvence * 2);
    Pridej16(wav, 2);
    Pridej16(wav, 16);
    wav += "data";
    Pridej32(wav, uint32_t(pcm.size()));
    wav += pcm;
    FILE* f = std::fopen(argv[1], "wb");
    // fclose is checked too, because buffered bytes may fail to reach the file only when it is
    // closed.
    if (!f || std::fwrite(wav.data(), 1, wav.size(), f) != wav.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "generuj_zvuk: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
