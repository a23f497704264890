/*
 * Walks the generic groups three levels deep to list the drug codes equivalent to one code. Qgen
 * finds each row where the scrambled code is a generic. Qref then lists every member of that row's
 * referent group, and Qcherche reads the T_bcb rows of each member. The three datasets are reused
 * by closing them and rebinding :gener at each step. vus keeps only the first occurrence of each
 * decoded code, and the walk stops at MaxEquivalents codes.
 */
#include "drugs/equivalents.h"

#include "data/bcb.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QSet>

std::vector<EquivalentBcb> ChercheEquivalents(db::Connection &c, const QString &codeCIP)
{
    std::vector<EquivalentBcb> tab;
    QSet<QString> vus;

    db::Dataset Qgen(&c), Qref(&c), Qcherche(&c);
    Qgen.setSql(QStringLiteral("Select * from T_generique\nwhere CIPgenerique = :gener\norder by NOGENERIQUE"));
    Qref.setSql(QStringLiteral("Select * from T_generique\nwhere CIPreferent = :gener\norder by NOGENERIQUE"));
    Qcherche.setSql(QStringLiteral("Select * from T_bcb\nwhere Codecip = :gener\nOrder by Libellemedoc"));

    // Stored codes are scrambled, so only the search key is encoded. The inner queries reuse
    // values as stored, and codes are decoded only for the result.
    Qgen.setParam(QStringLiteral("gener"), EncodeBcb(codeCIP));
    Qgen.Open();
    for (Qgen.First(); !Qgen.Eof(); Qgen.Next()) {
        Qref.Close();
        Qref.setParam(QStringLiteral("gener"), Qgen.FieldByName(QStringLiteral("CIPREFERENT")).asString());
        Qref.Open();
        for (Qref.First(); !Qref.Eof(); Qref.Next()) {
            Qcherche.Close();
            Qcherche.setParam(QStringLiteral("gener"), Qref.FieldByName(QStringLiteral("CIPGENERIQUE")).asString());
            Qcherche.Open();
            for (Qcherche.First(); !Qcherche.Eof(); Qcherche.Next()) {
                const QString code = DecodeBcb(Qcherche.FieldByName(QStringLiteral("CODECIP")).asString());
                // Duplicates are skipped before the limit test, so a repeat never ends the walk.
                // For example, the 1001st distinct code returns the 1000 already held.
                if (vus.contains(code))
                    continue;
                if (int(tab.size()) >= MaxEquivalents)
                    return tab;
                vus.insert(code);
                tab.push_back({code, DecodeBcb(Qcherche.FieldByName(QStringLiteral("LIBELLEMEDOC")).asString())});
            }
        }
    }
    return tab;
}
