// Speed of the day rule, the inner loop of every organizer engine: ten
// million (line, day) decisions over lines of every rhythm code, each line
// prepared once.

#include "data/dayrule.h"
#include "platform/rtl/datetime.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Each line's inputs are kept, so both timed loops decide the same lines with the same presence
// mask.
struct Ligne {
    std::uint16_t code;
    MotifJours motif;
    int n;
    rtl::TDateTime debut;
    rtl::TDateTime fin;
    std::uint16_t e;
    PresenceSemaine presence;
};

double secondesDepuis(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main()
{
    constexpr int kLignes = 1000;
    constexpr int kJours = 10000;   // kLignes * kJours = ten million decisions
    const std::uint16_t codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                   15, 16, 17, 18, 19, 20, 25};

    // A fixed seed builds the same lines on every run, so the given counts can be compared between
    // runs.
    std::mt19937 alea(20240301);
    const rtl::TDateTime base = rtl::encodeDate(2024, 1, 1);
    std::vector<Ligne> lignes;
    lignes.reserve(kLignes);
    for (int i = 0; i < kLignes; ++i) {
        Ligne l;
        // The codes cycle through the 22 values of the table, i % 22.
        l.code = codes[i % std::size(codes)];
        // Random bits are masked with MotifTousJours, so only the bits that mask has can be set.
        l.motif = static_cast<MotifJours>(alea()) & MotifTousJours;
        // n is 1..10 and the start is base + 0..59 days; half the lines have no end (0.0), the
        // others end 0..39 days after their start.
        l.n = static_cast<int>(alea() % 10) + 1;
        l.debut = base + static_cast<int>(alea() % 60);
        l.fin = (alea() % 2) ? 0.0 : l.debut + static_cast<int>(alea() % 40);
        // e is 1..7 on code 20 lines and 0..3 on the others.
        l.e = l.code == 20 ? static_cast<std::uint16_t>(alea() % 7 + 1)
                           : static_cast<std::uint16_t>(alea() % 4);
        // Three lines in four get 0x7F, all seven bits, and the rest a random seven-bit mask.
        l.presence.masque = (alea() % 4) ? 0x7F : static_cast<std::uint8_t>(alea() & 0x7F);
        lignes.push_back(l);
    }

    // The engines' way: the rhythm is prepared once per line, then each day decided.
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<RegleJour> regles;
    regles.reserve(lignes.size());
    for (const Ligne &l : lignes)
        regles.emplace_back(l.code, l.motif, l.n, l.debut, l.fin, l.e);
    long long donnes = 0;
    for (std::size_t i = 0; i < regles.size(); ++i) {
        const RegleJour &r = regles[i];
        const PresenceSemaine p = lignes[i].presence;
        const rtl::TDateTime premier = lignes[i].debut;
        // Each line is decided for 10,000 consecutive days from its own start; the results are
        // summed and printed, so the calls are used.
        for (int j = 0; j < kJours; ++j)
            donnes += r.donne(premier + j, p);
    }
    const double secondes = secondesDepuis(t0);
    const double appels = double(kLignes) * kJours;
    std::printf("prepared rule: %.0f decisions, %lld given, %.2f ns per call\n", appels, donnes,
                secondes * 1e9 / appels);

    // The fifteen-argument call, which reads the day pattern text on every call.
    constexpr int kJoursTexte = 1000;
    std::vector<QString> textes;
    textes.reserve(lignes.size());
    // The pattern texts are built before t1, outside the timed loop.
    for (const Ligne &l : lignes)
        textes.push_back(TexteMotifJours(l.motif));
    const auto t1 = std::chrono::steady_clock::now();
    long long donnesTexte = 0;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        const Ligne &l = lignes[i];
        const std::uint8_t m = l.presence.masque;
        for (int j = 0; j < kJoursTexte; ++j)
            donnesTexte += PriseDuJour(l.code, textes[i], l.n, l.debut, l.debut + j, l.fin, 1, l.e,
                                       m & 1, m & 2, m & 4, m & 8, m & 16, m & 32, m & 64);
    }
    const double secondesTexte = secondesDepuis(t1);
    const double appelsTexte = double(kLignes) * kJoursTexte;
    std::printf("fifteen-argument call: %.0f decisions, %lld given, %.2f ns per call\n", appelsTexte,
                donnesTexte, secondesTexte * 1e9 / appelsTexte);
    return 0;
}
