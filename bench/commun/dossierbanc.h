// What the import benches share: their clock, the peak memory, the drug codes
// and the dossier and drug base they import into. Header only: this folder is
// no bench of its own (it has no CMakeLists.txt).
#pragma once

#include "data/bcb.h"
#include "data/dibschema.h"
#include "data/dossierschema.h"
#include "platform/db/connection.h"

#include <QString>

#include <sys/resource.h>

#include <chrono>

namespace banc {

inline double secondesDepuis(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Peak resident memory of the process, in kilobytes.
inline long picMemoireKo()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

inline QString code13(int i) { return QStringLiteral("3400930%1").arg(i, 6, 10, QLatin1Char('0')); }

// A new dossier holding `patients` active residents "RÉSIDENT n", known by
// the identifier "Pnnnn" the outside systems send.
inline void preparePatients(const QString &chemin, int patients)
{
    EcritBaseVide(chemin);
    db::Connection c;
    c.open(chemin);
    db::Transaction t(c);
    for (int p = 0; p < patients; ++p)
        c.exec(QStringLiteral("INSERT INTO T_PATIENT (NOM, PRENOM, Identifiant, ACTIF) VALUES (?, 'Hélène', ?, -1)"),
               {QStringLiteral("RÉSIDENT %1").arg(p), QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0'))});
    t.commit();
}

// A drug base of `medicaments` drugs coded code13(i); one in five is kept
// outside the organizer.
inline void prepareBase(const QString &chemin, int medicaments)
{
    EcritBaseDib(chemin, [medicaments](db::Connection &c) {
        for (int i = 0; i < medicaments; ++i)
            c.exec(QStringLiteral("INSERT INTO T_BCB (CODECIP, CODECIP13, LIBELLEMEDOC, HORSPILULIER) VALUES (?, ?, ?, ?)"),
                   {EncodeBcb(QStringLiteral("3%1").arg(i, 6, 10, QLatin1Char('0'))), EncodeBcb(code13(i)),
                    EncodeBcb(QStringLiteral("MÉDICAMENT %1").arg(i)), i % 5 ? 0 : -1});
    });
}

} // namespace banc
