// Plain by-number sheet and supplement: every fact of the staged week on the
// page (slot list, day rows with their compartments and piece counts, the
// outside-organizer lines), without the drawings of the finished sheets.

#include "feuillesimple.h"

#include "print/weekly/qrsemaine.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "print/common/pagesetup.h"

namespace {

const report::FontSpec petite{QStringLiteral("Arial"), 8};
const report::FontSpec normale{QStringLiteral("Arial"), 9};
const report::FontSpec titre{QStringLiteral("Arial"), 12, true};

// Names of the dose-time columns, indexed by k - 1; only the by-number sheet prints them (k from 1
// to 4), so the supplement's k from 5 to 8 never reads them.
const char *const nomsPrises[4] = {"MATIN", "MIDI", "SOIR", "COUCHER"};

// One report serves both sheets: the supplement flag picks the band heights and which DETAIL
// columns the day rows show, and whether the slot list, the outside-organizer box, the piece
// counts and the HP marks exist. Each detail row is one T_PRINT row, in NUMERO order.
class FeuilleNumero : public report::Report {
public:
    // m_rows is built over m_tprint, so m_tprint must stay declared before it; the report keeps
    // references into c (its week and its connection), so c must outlive the report.
    FeuilleNumero(const ContexteFeuille &c, bool supplement)
        : m_semaine(c.semaine), m_tprint(&c.dm.ADOConnection1), m_rows(m_tprint)
    {
        title = supplement ? QStringLiteral("Supplément semainier") : QStringLiteral("Semainier par numéro");
        page.units = report::Units::Millimetres;
        MiseEnPage(*this, GroupeEtat::Semainiers);
        m_tprint.setSql(QStringLiteral("select * from T_PRINT order by NUMERO"));
        setRows(&m_rows);
        // Each run reapplies the page setup, reopens T_PRINT so the rows are the ones staged at
        // that moment, and restarts the page count the slot list reads.
        onStart = [this] {
            MiseEnPage(*this, GroupeEtat::Semainiers);
            m_tprint.Close();
            m_tprint.Open();
            m_page = 0;
        };

        const QString periode = QStringLiteral("Période du ") + rtl::DateToStr(m_semaine.JourDepartSemaine)
            + QStringLiteral(" au ") + rtl::DateToStr(m_semaine.JourDepartSemaine + 6);
        report::Band &h = pageHeader();
        h.height = supplement ? 25 : 80;
        h.addLabel(QStringLiteral("titre"), 0, 0, title + QStringLiteral(" - ") + c.nomPatient, titre);
        h.addLabel(QStringLiteral("periode"), 0, 7, periode, normale);
        if (!supplement) {
            for (int n = 1; n <= CasesParPage; ++n) {
                report::Label &l = h.addLabel(QStringLiteral("slot%1").arg(n), 0, 10 + 3.5 * n, QString(), petite);
                l.onPrint = [this, n](QString &t) {
                    // With m_page at 1 on the first page, page p lists entries
                    // CasesParPage·(p-1)+1 to CasesParPage·p: slot n of page 2 shows entry
                    // CasesParPage+n. Numbers past the week's list print as a dash.
                    const int d = CasesParPage * m_page + n - CasesParPage;
                    if (d >= 1 && d <= int(m_semaine.tabdis.size())) {
                        const T_distri &e = m_semaine.tabdis[size_t(d - 1)];
                        // The two-character flag fields, space-padded when unset, keep the
                        // medicine names in one column.
                        t = QString::number(d) + (e.Discontinu ? QStringLiteral(" *") : QStringLiteral("  "))
                            + (e.Apiler ? QStringLiteral("P ") : QStringLiteral("  ")) + e.NomMedicament
                            + QStringLiteral("   ") + TextePosologie(e);
                    } else {
                        t = QStringLiteral("  ---");
                    }
                };
            }
            // A fixed 85 by 60 mm wrapping box, so a long outside-organizer list wraps inside it
            // instead of growing the label; each name is cut to 20 characters.
            report::Label &hp = h.addLabel(QStringLiteral("hp"), 110, 14, QString(), petite);
            hp.autoSize = false;
            hp.wordWrap = true;
            hp.width = 85;
            hp.height = 60;
            hp.onPrint = [this](QString &t) {
                t = QStringLiteral("Autres prescriptions (Hors piluliers) :");
                for (const T_hp &e : m_semaine.TabHP)
                    t += QLatin1Char('\n') + e.NomMedicament.left(20) + QLatin1Char(' ') + NettoieTexte(e.Posologie);
            };
        }
        // The slot formula relies on this count being 1 on the first page.
        h.beforePrint = [this](report::Band &, bool &) { ++m_page; };

        report::Band &d = detail();
        d.height = supplement ? 14 : 27;
        report::Label &date = d.addLabel(QStringLiteral("date"), 0, 0, QString(), normale);
        date.onPrint = [this](QString &t) {
            t = rtl::FormatDateTime(FormatDateSemainierNumero,
                                    m_tprint.FieldByName(QStringLiteral("DATEETIQ")).asDateTime());
        };
        // The sheet shows DETAIL1..4 and the supplement DETAIL5..8, both at x = 50·(k - premier):
        // supplement column k = 7 sits at 100 mm.
        const int premier = supplement ? 5 : 1;
        for (int k = premier; k < premier + 4; ++k) {
            const double x = 50.0 * (k - premier);
            if (!supplement)
                d.addLabel(QStringLiteral("prise%1").arg(k), x, 5, QLatin1String(nomsPrises[k - 1]), petite);
            report::Label &contenu = d.addLabel(QStringLiteral("detail%1").arg(k), x, supplement ? 5 : 9, QString(),
                                                normale);
            contenu.autoSize = false;
            contenu.wordWrap = true;
            contenu.width = 48;
            contenu.height = supplement ? 8 : 10;
            contenu.onPrint = [this, k](QString &t) {
                const QString detail = m_tprint.FieldByName(QStringLiteral("DETAIL%1").arg(k)).asString();
                // An empty column reads NEANT; stored carriage returns become spaces, so only the
                // box's wrapping breaks lines.
                t = detail.isEmpty() ? QStringLiteral("NEANT") : QStringLiteral("Pr : ") + detail;
                t.replace(QChar(13), QLatin1Char(' '));
            };
            if (supplement)
                continue;
            report::Label &compte = d.addLabel(QStringLiteral("cpt%1").arg(k), x, 20, QString(), normale);
            compte.onPrint = [this, k](QString &t) {
                const QString detail = m_tprint.FieldByName(QStringLiteral("DETAIL%1").arg(k)).asString();
                const double n = m_tprint.FieldByName(QStringLiteral("NBCACHET%1").arg(k)).asFloat();
                t = detail.contains(MarqueQuantiteInconnue) ? QStringLiteral("??")
                                                            : rtl::FormatFloat(QStringLiteral("#.##"), n);
            };
            report::Label &hp = d.addLabel(QStringLiteral("hp%1").arg(k), x + 40, 20, QString(), normale);
            hp.onPrint = [this, k](QString &t) {
                // The mark appears only when OBS is exactly HP.
                t = m_tprint.FieldByName(QStringLiteral("OBS%1").arg(k)).asString() == QLatin1String("HP")
                    ? QStringLiteral("HP")
                    : QString();
            };
        }
        if (supplement) {
            // Only the days with an extra dose time.
            d.beforePrint = [this](report::Band &, bool &print) {
                // The row starts hidden and shows once any of DETAIL5..8 holds text other than
                // Voir Mensuel, so a day whose extra columns are all empty or all say that is left
                // off.
                print = false;
                for (int k = 5; k <= 8; ++k) {
                    const QString t = m_tprint.FieldByName(QStringLiteral("DETAIL%1").arg(k)).asString();
                    if (!t.isEmpty() && t != QLatin1String("Voir Mensuel"))
                        print = true;
                }
            };
        }
    }

private:
    const SemaineCalculee &m_semaine;
    db::Dataset m_tprint;
    report::DatasetRows m_rows;
    // Pages printed in the current run: reset by onStart, raised by the header band.
    int m_page = 0;
};

} // namespace

std::unique_ptr<report::Report> FeuilleNumeroSimple(const ContexteFeuille &c)
{
    return std::make_unique<FeuilleNumero>(c, false);
}

std::unique_ptr<report::Report> FeuilleSupplementSimple(const ContexteFeuille &c)
{
    return std::make_unique<FeuilleNumero>(c, true);
}
