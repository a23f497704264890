#include "print/weekly/semainiernumero.h"

#include "print/weekly/qrsemaine.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/ui/prompts.h"
#include "print/weekly/historique.h"
#include "platform/report/painter.h"

#include <QDir>
#include <QFileInfo>

using rtl::TDateTime;

bool LignePrint::quantiteInconnue(int doseTime) const
{
    return doseTime >= 1 && doseTime <= 8 && Detail[size_t(doseTime - 1)].contains(MarqueQuantiteInconnue);
}

namespace {

void ajoute(std::optional<double> &compte, double pieces)
{
    compte = compte.value_or(0) + pieces;
}

bool horaireHebdo(int hor) { return hor == 0 || hor == 1; }

} // namespace

void EcritPrintNumero(LignePrint &row, const LigneSemainier &l, const SemaineCalculee &s,
                      const ContexteEcriture &c, int page, bool &supplement)
{
    auto pieces = [&](double q) { return double(CompteCachet(float(q), c.comptageLitteral, c.comptage3Quarts)); };

    if (l.horsPilulier()) {
        for (size_t i = 0; i < 4; ++i) {
            if (l.Qte[i] == 0 || !horaireHebdo(c.hor[i]))
                continue;
            row.Obs[i] = QStringLiteral("HP");
            if (l.Manuel)
                ajoute(row.NbManuel[i], pieces(l.Qte[i]));
        }
        return;
    }

    const int r = s.slot(l.NoPrescrip);
    if (r == 0)
        return;
    if (!((r <= CasesParPage && page == 1) || (r > CasesParPage && page == 2)))
        return;
    const QString numero = QString::number(r);

    for (int i = 1; i <= 4; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q == 0 || !horaireHebdo(c.hor[x]) || !RegleCompartiment(l, row.DateEtiq, i))
            continue;
        // An unknown quantity is shown as such and counts no piece.
        const QString texte = q == QuantiteInconnue ? numero + MarqueQuantiteInconnue : numero;
        row.Detail[x] = row.Detail[x].isEmpty() ? QLatin1Char(' ') + texte : row.Detail[x] + QLatin1Char('-') + texte;
        if (q != QuantiteInconnue)
            ajoute(l.Manuel ? row.NbManuel[x] : row.NbCachet[x], pieces(q));
    }

    for (int i = 5; i <= 8; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q != 0 && horaireHebdo(c.hor[x])) {
            const QString debut = QStringLiteral("(Ref ") + numero + QLatin1Char(' ');
            if (row.Detail[x].contains(debut))
                continue;
            row.Detail[x] += debut + QStringLiteral("Qté:") + TexteDose(q) + QStringLiteral(" à ")
                + HeureMinute(l.HeureDiv[x - 4]) + QLatin1Char(')') + QChar(13);
            if (q != QuantiteInconnue)
                ajoute(l.Manuel ? row.NbManuel[x] : row.NbCachet[x], pieces(q));
            supplement = true;
        } else if (c.hor[x] == 2) {
            row.Detail[x] = QStringLiteral("Voir Mensuel");
        }
    }
}

std::vector<LignePrint> LignesNumero(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                     bool &supplement)
{
    std::vector<LignePrint> rows;
    const int pages = s.NbCases > CasesParPage ? 2 : 1;
    int compteur = 1;
    for (int page = 1; page <= pages; ++page) {
        for (int k = JoursParPage; k >= 1; --k) {
            LignePrint row;
            row.Numero = compteur++;
            row.DateEtiq = s.JourDepartSemaine + (k - 1);
            for (const LigneSemainier &l : s.lignes) {
                if (!l.dansSesDates(row.DateEtiq))
                    continue;
                if (jour.ligneDue(l, row.DateEtiq, c.presence)) {
                    EcritPrintNumero(row, l, s, c, page, supplement);
                } else if (const int r = s.slot(l.NoPrescrip)) {
                    s.tabdis[size_t(r - 1)].Discontinu = true;
                }
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

void EcritTPrint(TDatamodule1 &dm, const std::vector<LignePrint> &rows)
{
    db::Dataset &p = dm.ADOprint;
    db::Transaction tr(dm.ADOConnection1);
    p.Close();
    dm.ADOConnection1.exec(QStringLiteral("delete from T_PRINT"));
    p.Open();
    try {
        for (const LignePrint &row : rows) {
            p.Append();
            p.FieldByName(QStringLiteral("NUMERO")).setValue(row.Numero);
            p.FieldByName(QStringLiteral("DATEETIQ")).setValue(row.DateEtiq);
            for (int i = 1; i <= 4; ++i)
                if (!row.Obs[size_t(i - 1)].isEmpty())
                    p.FieldByName(QStringLiteral("OBS%1").arg(i)).setValue(row.Obs[size_t(i - 1)]);
            for (int i = 1; i <= 8; ++i) {
                const size_t x = size_t(i - 1);
                if (!row.Detail[x].isEmpty())
                    p.FieldByName(QStringLiteral("DETAIL%1").arg(i)).setValue(row.Detail[x]);
                if (row.NbCachet[x])
                    p.FieldByName(QStringLiteral("NBCACHET%1").arg(i)).setValue(*row.NbCachet[x]);
                if (row.NbManuel[x])
                    p.FieldByName(QStringLiteral("NBMANUEL%1").arg(i)).setValue(*row.NbManuel[x]);
            }
            p.Post();
        }
        tr.commit();
    } catch (...) {
        if (p.state() == db::Dataset::State::Insert)
            p.Cancel();
        p.Close();
        throw;
    }
    p.Refresh();
    p.First();
}

bool SeptJoursTiennent(report::Report &feuille)
{
    auto chaine = [](const report::Band *b) {
        double h = 0;
        for (; b; b = b->childIfAny())
            h += b->heightMm();
        return h;
    };
    const report::PageSetup &pg = feuille.page;
    double place = pg.heightMm() - pg.topMm - pg.bottomMm;
    place -= chaine(&feuille.pageHeader()) + chaine(&feuille.columnHeader()) + chaine(&feuille.pageFooter());
    return JoursParPage * chaine(&feuille.detail()) <= place + 1e-6;
}

void ForceSecondePage(report::Report &feuille)
{
    report::Band &detail = feuille.detail();
    auto avant = detail.beforePrint;
    detail.beforePrint = [avant, &feuille](report::Band &band, bool &print) {
        if (avant)
            avant(band, print);
        const report::ReportRows *rows = feuille.rows();
        band.forceNewPage = rows && !rows->eof() && rows->value(QStringLiteral("NUMERO")).toInt() == JoursParPage + 1;
    };
}

QString CheminPdfLibre(const QString &chemin)
{
    if (!QFileInfo::exists(chemin))
        return chemin;
    const QFileInfo fi(chemin);
    const QString base = fi.dir().filePath(fi.completeBaseName());
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 2;; ++n) {
        const QString essai = base + QLatin1Char('-') + QString::number(n) + ext;
        if (!QFileInfo::exists(essai))
            return essai;
    }
}

SemainierNumero::SemainierNumero(TDatamodule1 &dm, TDataModuleDib *dib)
    : prompts(&ui::prompts()), horloge(&rtl::clock()), m_dm(dm), m_jour(dm, dib)
{
    // The sheets say "Partiel" when the treatment window prints part of its lines.
    feuille = [this](const ContexteFeuille &c) { return CreeTQRSEMAINE(c, FiltrePatient != 0 && Selection); };
    supplement = [this](const ContexteFeuille &c) {
        return CreeTQRsupplement(c, FiltrePatient != 0 && Selection);
    };
}

SemainierNumero::~SemainierNumero() = default;

void SemainierNumero::verifieMiseEnPage(report::Report &etat)
{
    if (m_avertiPage || SeptJoursTiennent(etat))
        return;
    m_avertiPage = true;
    prompts->warning(QStringLiteral(
        "Avec les marges choisies, les sept jours d'une semaine ne tiennent pas sur une page du semainier : "
        "certains jours passeront sur la page suivante. Réduisez les marges (bouton Marges) pour les garder "
        "sur une seule page."));
}

SortieImpression SemainierNumero::imprime(report::Report &etat, const QString &nomPatient)
{
    OptionsImpression o;
    o.dialogue = false;   // asked once for the whole command
    o.apercu = Apercu;
    o.attenteMs = TemporisationImprimante;
    o.attente = attente;
    o.sujet = nomPatient;
    return ImprimeEtat(etat, o);
}

bool SemainierNumero::PrepareSemainierNumero(const QString &nomPatient, TDateTime jourDepart)
{
    db::Dataset &patient = m_dm.ADOpatient;
    const int noPatient = patient.FieldByName(QStringLiteral("NOPATIENT")).asInteger();

    ContexteEcriture c;
    c.presence = PresencePatient(patient);
    for (int i = 1; i <= 8; ++i)
        c.hor[size_t(i - 1)] = patient.FieldByName(QStringLiteral("HOR%1").arg(i)).asInteger();
    db::Dataset &misc = m_dm.ADOmisc;
    auto option = [&](const char *nom) {
        return misc.Active() && !misc.IsEmpty() && misc.FieldByName(QLatin1String(nom)).asBoolean();
    };
    c.comptageLitteral = option("COMPTAGELITERAL");
    c.comptage3Quarts = option("COMPTAGE3QUARTS");

    // Stages 1 to 3.
    m_jour.FiltrePatient = FiltrePatient;
    m_jour.Selection = Selection;
    m_jour.ArchivesIllisibles = 0;
    semaine = m_jour.calcule(noPatient, c.presence, jourDepart);
    DemandeSupplement = false;
    if (m_jour.ArchivesIllisibles > 0 && !m_avertiArchives) {
        m_avertiArchives = true;
        prompts->warning(QStringLiteral(
            "Attention, des lignes archivées portent une date d'archivage illisible (colonne du numéro "
            "d'ordonnance) : elles ne sont pas imprimées. Vérifiez les traitements archivés."));
    }

    // Stages 4 and 5.
    lignes = LignesNumero(semaine, m_jour, c, DemandeSupplement);
    EcritTPrint(m_dm, lignes);

    // Stage 6.
    if (semaine.NbCases > 2 * CasesParPage) {
        // The sheet lists 30 slots: further numbers would stand for no named
        // drug, on the sheet and on its supplement. Nothing of that week prints.
        prompts->warning(QStringLiteral("Attention, le patient a trop de médicaments. Faites le ménage dans les historiques")
                         + QStringLiteral("\n(") + nomPatient + QLatin1Char(')'));
        return true;
    }
    const ContexteFeuille ctx{m_dm, semaine, noPatient, nomPatient};
    const bool vide = semaine.NbCases == 0 && !option("IMPRIMERPILULIERVIDE");
    if (!vide) {
        std::unique_ptr<report::Report> etat = feuille(ctx);
        ForceSecondePage(*etat);
        verifieMiseEnPage(*etat);
        const SortieImpression s = imprime(*etat, nomPatient);
        if (s.resultat == ResultatImpression::Echec)
            return false;
        if (s.imprime()) {
            AjoutHistoriquePourLivraison(m_dm, nomPatient, semaine.JourDepartSemaine, noPatient, *horloge);
            ++FeuillesImprimees;
            if (option("EXPORTPDFACTIF"))
                copiePdf(s.document, noPatient);
        }
    }

    // Stage 7.
    if (DemandeSupplement && ImpressionFeuilleSupplement) {
        m_dm.ADOprint.First();
        std::unique_ptr<report::Report> etat = supplement(ctx);
        if (imprime(*etat, nomPatient).resultat == ResultatImpression::Echec)
            return false;
    }
    return true;
}

void SemainierNumero::copiePdf(const report::Document &document, int noPatient)
{
    // The copy is the plan that was printed: the same pages. A copy that
    // cannot be written is told; the printed sheet and its history row stay.
    const QString chemin = CheminPdfLibre(CheminArchivePdf(QStringLiteral("S"), noPatient, *horloge));
    QString erreur;
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath())) {
        erreur = QStringLiteral("Impossible de créer le dossier « %1 ».").arg(QFileInfo(chemin).absolutePath());
    } else if (report::writePdf(document, chemin, &erreur)) {
        NomFichierPdf = chemin;
        DocumentCopie = document;
        FichiersPdf << chemin;
        return;
    }
    prompts->error(QStringLiteral("Le semainier est imprimé, mais sa copie PDF n'a pas pu être enregistrée.\n")
                   + erreur);
}
