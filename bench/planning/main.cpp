// Speed of the production planning and of the missed-production alert on a
// dossier of 5,000 active patients with 20 print-history rows each: the
// alert's count (run at every activation of the main window) and the
// planning's build (the history read once, the main list walked, the
// alphabetical and the end-date sorts).

#include "data/dossierschema.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"
#include "shell/alerteoubli.h"
#include "shell/listepatients.h"
#include "shell/planification.h"

#include "planificationessai.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;

double ms(Horloge::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Horloge::now() - t0).count();
}

// The best and the median of several runs.
template <class F>
void Mesure(const char *quoi, int fois, F f)
{
    std::vector<double> t;
    for (int i = 0; i < fois; ++i) {
        const auto t0 = Horloge::now();
        f();
        t.push_back(ms(t0));
    }
    std::sort(t.begin(), t.end());
    std::printf("%-52s best %8.1f ms   median %8.1f ms\n", quoi, t.front(), t[t.size() / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kPatients = 5000;
    constexpr int kLignes = 20;
    const rtl::TDateTime aujourdhui = rtl::encodeDate(2024, 3, 15);
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("bench.vlq"));
    EcritBaseVide(chemin);

    db::Connection c;
    c.open(chemin);
    EcritPatientsEnNombre(c, kPatients, kLignes, aujourdhui);
    c.exec(QStringLiteral("update T_MISC set DELAIALERTEOUBLI = 3"));
    std::printf("%d patients, %d history rows\n", c.scalar(QStringLiteral("select count(*) from T_PATIENT")).toInt(),
                c.scalar(QStringLiteral("select count(*) from T_HISTOIMPRESSION")).toInt());

    int dus = 0;
    Mesure("Alert count (options, history, active patients)", 10, [&] {
        dus = CalculeOubli(c, aujourdhui, LitOptionsOubli(c).delai).NbOubli;
    });
    std::printf("  %d patients due\n", dus);

    db::Dataset liste(&c);
    const RequetePatientsSql r = RequetePatients({});
    liste.setSql(r.texte());
    liste.Open();

    Planification p;
    p.DateDebut = aujourdhui - 7;
    Historiques h;
    Mesure("History read once", 10, [&] { h.Lit(c); });
    Mesure("Rows built from the list and the history", 10, [&] { p.CalculeOubli(liste, h); });
    const Planification base = p;
    Mesure("Sort by name (the list's order already)", 5, [&] {
        Planification q = base;
        q.TriAlpha();
    });
    Mesure("Sort by end date", 5, [&] {
        Planification q = base;
        q.TriDate();
    });
    Mesure("Planning build (read, rows, sort by name)", 10, [&] {
        p.CalculeOubli(c, liste);
        p.Trie(Planification::TriAlphabetique);
    });
    std::printf("  %d rows, %d due\n", int(p.Lignes.size()), int(p.PatientsDus().size()));
    return 0;
}
