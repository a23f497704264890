#include "print/weekly/semainiernumero.h"

#include "print/weekly/qrsemaine.h"
#include "print/weekly/qrtableau.h"
#include "print/weekly/semainierliste.h"
#include "print/weekly/formulaire.h"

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
#include <QThread>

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

constexpr auto horaireHebdo = HoraireHebdo;

/// Whether the slot number is already listed in a compartment text
/// (" 12-3(??)-7"): numbers are compared whole, so slot 1 is not found in 12.
bool listeContient(const QString &detail, const QString &numero)
{
    const QStringList morceaux = detail.split(QLatin1Char('-'));
    for (QString m : morceaux) {
        m = m.trimmed();
        if (m.endsWith(MarqueQuantiteInconnue))
            m.chop(MarqueQuantiteInconnue.size());
        if (m == numero)
            return true;
    }
    return false;
}

/// How a writer lists an organizer line: by number (a slot listed once,
/// counted once), mixed (" qté:", counted every time), table (" Qté:",
/// counted every time).
enum class Facon { Numero, Mixte, Tableau };

/// Steps 2 to 4 of the writers by number: the slot number of an organizer
/// line in the compartments of dose times 1 to 4, its pieces for times 5 to 8.
/// Mixed and table: the counts are added even when the slot was already listed.
void ecritOrganiseur(LignePrint &row, const LigneSemainier &l, int r, const ContexteEcriture &c, Facon liste,
                     bool &supplement)
{
    const bool mixte = liste != Facon::Numero;
    auto pieces = [&](double q) { return double(CompteCachet(float(q), c.comptageLitteral, c.comptage3Quarts)); };
    auto compte = [&](size_t x, double q) {
        // An unknown quantity is shown as such and counts no piece.
        if (q == QuantiteInconnue)
            (l.Manuel ? row.ManuelsInconnus : row.CachetsInconnus)[x] = true;
        else
            ajoute(l.Manuel ? row.NbManuel[x] : row.NbCachet[x], pieces(q));
    };
    const QString numero = QString::number(r);

    for (int i = 1; i <= 4; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q == 0 || !horaireHebdo(c.hor[x]) || !RegleCompartiment(l, row.DateEtiq, i))
            continue;
        if (!mixte || !listeContient(row.Detail[x], numero)) {
            const QString texte = q == QuantiteInconnue ? numero + MarqueQuantiteInconnue : numero;
            row.Detail[x] = row.Detail[x].isEmpty() ? QLatin1Char(' ') + texte : row.Detail[x] + QLatin1Char('-') + texte;
        }
        compte(x, q);
    }

    for (int i = 5; i <= 8; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q != 0 && horaireHebdo(c.hor[x])) {
            const QString debut = QStringLiteral("(Ref ") + numero + QLatin1Char(' ');
            const bool deja = row.Detail[x].contains(debut);
            if (deja && !mixte)
                continue;
            if (!deja)
                row.Detail[x] += debut + (liste == Facon::Mixte ? QStringLiteral("qté:") : QStringLiteral("Qté:")) + TexteDose(q)
                    + QStringLiteral(" à ") + HeureMinute(l.HeureDiv[x - 4]) + QLatin1Char(')') + QChar(13);
            compte(x, q);
            supplement = true;
        } else if (c.hor[x] == 2) {
            row.Detail[x] = QStringLiteral("Voir Mensuel");
        }
    }
}

/// The "HP" marks of a line outside the organizer (or as needed) at dose
/// times 1 to 4; manual: its quantity added to the manual count, as pieces
/// (by number) or as it is (mixed).
void marquesHorsPilulier(LignePrint &row, const LigneSemainier &l, const ContexteEcriture &c, bool enPieces)
{
    for (size_t i = 0; i < 4; ++i) {
        if (l.Qte[i] == 0 || !horaireHebdo(c.hor[i]))
            continue;
        row.Obs[i] = QStringLiteral("HP");
        if (!l.Manuel)
            continue;
        if (l.Qte[i] == QuantiteInconnue)
            row.ManuelsInconnus[i] = true;
        else
            ajoute(row.NbManuel[i],
                   enPieces ? double(CompteCachet(float(l.Qte[i]), c.comptageLitteral, c.comptage3Quarts)) : l.Qte[i]);
    }
}

/// Whether a slot of the week's organizer table belongs to the page (1: slots
/// 1 to the bound, 2: the next ones).
bool slotDeLaPage(int r, int page, int bound)
{
    return (r <= bound && page == 1) || (r > bound && page == 2);
}

/// The compartment lines of a line outside the organizer at dose times 1 to
/// 4 (mixed and table models). True when a line of an as-needed drug was written.
bool lignesHorsPilulier(LignePrint &row, const LigneSemainier &l, const ContexteEcriture &c)
{
    bool auBesoin = false;
    if (!l.HorsPilulier || c.nePasImprimerHP || (l.Aubesoin && !c.auBesoinSurAlveole))
        return false;
    for (int i = 1; i <= 4; ++i) {
        const size_t x = size_t(i - 1);
        const double q = l.Qte[x];
        if (q == 0 || !horaireHebdo(c.hor[x]) || !RegleCompartiment(l, row.DateEtiq, i))
            continue;
        LigneDetailPrint d;
        d.NoDistri = i;
        d.Libelle = (l.Aubesoin ? QStringLiteral("(AB) ") : QString()) + TexteDose(q) + QLatin1Char(' ')
            + l.NomMed.left(30);
        d.Qte = q;
        d.HorsPil = l.HorsPilulier;
        d.Aubesoin = l.Aubesoin;
        d.Manuel = l.Manuel;
        row.Details.push_back(std::move(d));
        auBesoin = auBesoin || l.Aubesoin;
    }
    return auBesoin;
}

/// The marks a line leaves on its slot whatever the page: not renewable, stopping during the week.
void marquesSlot(T_distri &e, const LigneSemainier &l, rtl::TDateTime jourDepart)
{
    if (l.NonRenouvelable)
        e.Discontinu = true;
    if (ArreteDansLaSemaine(l, jourDepart))
        e.StopEnCours = true;
}

/// An organizer line of the mixed and table models: the marks of its slot
/// (on the rows of both pages), then its slot number and pieces on its page.
void ecritSlotMarque(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                     int page, Facon facon, bool &supplement)
{
    const int r = s.slot(l.NoPrescrip);
    if (r == 0)
        return;
    marquesSlot(s.tabdis[size_t(r - 1)], l, s.JourDepartSemaine);
    if (slotDeLaPage(r, page, c.casesParPage))
        ecritOrganiseur(row, l, r, c, facon, supplement);
}

} // namespace

void EcritPrintNumero(LignePrint &row, const LigneSemainier &l, const SemaineCalculee &s,
                      const ContexteEcriture &c, int page, bool &supplement)
{
    if (l.horsPilulier()) {
        marquesHorsPilulier(row, l, c, true);
        return;
    }
    const int r = s.slot(l.NoPrescrip);
    if (r == 0 || !slotDeLaPage(r, page, c.casesParPage))
        return;
    ecritOrganiseur(row, l, r, c, Facon::Numero, supplement);
}

void EcritPrintMixte(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                     int page, bool &supplement)
{
    if (l.horsPilulier()) {
        marquesHorsPilulier(row, l, c, false);
        // The lines outside the organizer are also listed in their compartments.
        if (lignesHorsPilulier(row, l, c))
            supplement = true;
        return;
    }
    ecritSlotMarque(row, l, s, c, page, Facon::Mixte, supplement);
}

void EcritPrintTableau(LignePrint &row, const LigneSemainier &l, SemaineCalculee &s, const ContexteEcriture &c,
                       int page, bool &supplement)
{
    if (l.horsPilulier()) {
        // "HP" marks, a manual line's quantity as it is, the compartment lines.
        marquesHorsPilulier(row, l, c, false);
        lignesHorsPilulier(row, l, c);
        // At the extra dose times the sheets list the line by name, on both pages.
        for (int i = 5; i <= 8; ++i) {
            const size_t x = size_t(i - 1);
            const double q = l.Qte[x];
            if (q != 0 && horaireHebdo(c.hor[x])) {
                row.Detail[x] += QStringLiteral(" (") + TexteDose(q) + QLatin1Char(' ') + l.NomMed.left(15)
                    + QStringLiteral(" à ") + HeureMinute(l.HeureDiv[x - 4]) + QLatin1Char(')') + QChar(13);
                if (q == QuantiteInconnue)
                    (l.Manuel ? row.ManuelsInconnus : row.CachetsInconnus)[x] = true;
                else
                    ajoute(l.Manuel ? row.NbManuel[x] : row.NbCachet[x],
                           CompteCachet(float(q), c.comptageLitteral, c.comptage3Quarts));
                if (!l.HorsPilulier || c.imprimerPilulierVide)
                    supplement = true;
            } else if (c.hor[x] == 2) {
                row.Detail[x] = QStringLiteral("Voir Mensuel");
            }
        }
        return;
    }
    ecritSlotMarque(row, l, s, c, page, Facon::Tableau, supplement);
}

int CasesParPageModele(ModeleSemainier modele)
{
    return modele == ModeleSemainier::Personnalisable ? CasesParPagePersonnalisable : CasesParPage;
}

std::vector<LignePrint> LignesNumero(SemaineCalculee &s, const JourSemainier &jour, const ContexteEcriture &c,
                                     bool &supplement, const EcrivainLigne &ecrit)
{
    std::vector<LignePrint> rows;
    const int pages = s.NbCases > c.casesParPage ? 2 : 1;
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
                    ecrit(row, l, s, c, page, supplement);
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
    db::Connection &cx = dm.ADOConnection1;
    db::Transaction tr(cx);
    p.Close();
    cx.exec(QStringLiteral("delete from T_PRINT"));
    cx.exec(QStringLiteral("delete from T_DETAILPRINT"));
    p.Open();
    try {
        for (const LignePrint &row : rows) {
            p.Append();
            if (row.Numero != 0)
                p.FieldByName(QStringLiteral("NUMERO")).setValue(row.Numero);
            if (row.DateEtiq != 0)
                p.FieldByName(QStringLiteral("DATEETIQ")).setValue(row.DateEtiq);
            if (!row.Titre.isEmpty())
                p.FieldByName(QStringLiteral("TITRE")).setValue(row.Titre);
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
            const qint64 noPrint = p.LastKey();
            for (const LigneDetailPrint &d : row.Details)
                cx.exec(QStringLiteral("insert into T_DETAILPRINT (NOPRINT, NODISTRI, LIBELLE, QTE, HORSPIL, AUBESOIN, "
                                       "MANUEL, VALIDE, NOPAGE) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {noPrint, d.NoDistri > 0 ? QVariant(d.NoDistri) : QVariant(), d.Libelle.left(100), d.Qte, d.HorsPil ? -1 : 0, d.Aubesoin ? -1 : 0,
                         d.Manuel ? -1 : 0, d.Valide ? -1 : 0, d.NoPage > 0 ? QVariant(d.NoPage) : QVariant()});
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

const LignePrint *ContexteFeuille::ligne(int numero) const
{
    if (!lignes)
        return nullptr;
    for (const LignePrint &l : *lignes)
        if (l.Numero == numero)
            return &l;
    return nullptr;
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

CommandeSemainier::CommandeSemainier(TDatamodule1 &dm, TDataModuleDib *dib, ModeleSemainier modele)
    : prompts(&ui::prompts()), horloge(&rtl::clock()), m_dm(dm), m_dib(dib), m_modele(modele), m_jour(dm, dib),
      m_etape(dm, QStringLiteral("S"))
{
    // The sheets say "Partiel" when the treatment window prints part of its lines.
    auto partiel = [this] { return FiltrePatient != 0 && Selection.has_value(); };
    switch (modele) {
    case ModeleSemainier::Numero:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINE(c, partiel()); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRsupplement(c, partiel()); };
        break;
    case ModeleSemainier::Mixte:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRmixte(c, partiel()); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRsupplement(c, partiel()); };
        break;
    case ModeleSemainier::Liste:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINELISTE(c, partiel(), false); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRSEMAINELISTE(c, partiel(), true); };
        break;
    case ModeleSemainier::Tableau:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRmodeleTableau(c, partiel()); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRsupplementPhoto(c, partiel(), CasesParPage); };
        break;
    case ModeleSemainier::Personnalisable:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRmodelePhoto(c, partiel()); };
        supplement = [partiel](const ContexteFeuille &c) {
            return CreeTQRsupplementPhoto(c, partiel(), CasesParPagePersonnalisable);
        };
        break;
    case ModeleSemainier::Biogaran:
        feuille = [partiel](const ContexteFeuille &c) { return CreeTQRBiogaran1(c, partiel(), false); };
        supplement = [partiel](const ContexteFeuille &c) { return CreeTQRBiogaran1(c, partiel(), true); };
        break;
    }
}

CommandeSemainier::~CommandeSemainier() = default;

void CommandeSemainier::verifieMiseEnPage(report::Report &etat)
{
    if (m_avertiPage || SeptJoursTiennent(etat))
        return;
    m_avertiPage = true;
    prompts->warning(QStringLiteral(
        "Avec les marges choisies, les sept jours d'une semaine ne tiennent pas sur une page du semainier : "
        "certains jours passeront sur la page suivante. Réduisez les marges (bouton Marges) pour les garder "
        "sur une seule page."));
}

bool CommandeSemainier::imprime(report::Report &etat, const QString &nomPatient, int noPatient,
                                const HistoriqueFeuille *h)
{
    m_etape.Apercu = Apercu;
    m_etape.prompts = prompts;
    m_etape.horloge = horloge;
    m_etape.attente = attente;
    const bool ok = m_etape.imprime(etat, nomPatient, noPatient, h);
    FeuillesImprimees = m_etape.FeuillesImprimees;
    NomFichierPdf = m_etape.NomFichierPdf;
    DocumentCopie = m_etape.DocumentCopie;
    FichiersPdf = m_etape.FichiersPdf;
    return ok;
}

void CommandeSemainier::pause(int ms)
{
    if (attente)
        attente(ms);
    else if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void CommandeSemainier::ecritSemaine(const ContexteEcriture &c)
{
    switch (m_modele) {
    case ModeleSemainier::Numero:
        lignes = LignesNumero(semaine, m_jour, c, DemandeSupplement, EcritPrintNumero);
        break;
    case ModeleSemainier::Mixte:
        lignes = LignesNumero(semaine, m_jour, c, DemandeSupplement, EcritPrintMixte);
        break;
    case ModeleSemainier::Tableau:
    case ModeleSemainier::Personnalisable:
        lignes = LignesNumero(semaine, m_jour, c, DemandeSupplement, EcritPrintTableau);
        break;
    case ModeleSemainier::Liste:
    case ModeleSemainier::Biogaran:
        lignes = LignesListe(semaine, m_jour, c, DemandeSupplement);
        Pages = PagineListe(lignes);
        break;
    }
    EcritTPrint(m_dm, lignes);
}

bool CommandeSemainier::imprimeFeuille(const ContexteFeuille &ctx)
{
    std::unique_ptr<report::Report> etat = feuille(ctx);
    if (!parListe())
        ForceSecondePage(*etat);
    verifieMiseEnPage(*etat);
    const HistoriqueFeuille h{ctx.nomPatient, semaine.JourDepartSemaine, ctx.noPatient, false, 7};
    return imprime(*etat, ctx.nomPatient, ctx.noPatient, &h);
}

bool CommandeSemainier::PrepareSemaine(const QString &nomPatient, TDateTime jourDepart)
{
    db::Dataset &patient = m_dm.ADOpatient;
    const int noPatient = patient.FieldByName(QStringLiteral("NOPATIENT")).asInteger();

    ContexteEcriture c;
    c.presence = PresencePatient(patient);
    for (int i = 1; i <= 8; ++i)
        c.hor[size_t(i - 1)] = patient.FieldByName(QStringLiteral("HOR%1").arg(i)).asInteger();
    auto option = [&](const char *nom) { return formulaire::option(m_dm.ADOmisc, QLatin1String(nom)); };
    c.comptageLitteral = option("COMPTAGELITERAL");
    c.comptage3Quarts = option("COMPTAGE3QUARTS");
    c.nePasImprimerHP = NePasImprimerlesHP;
    c.auBesoinSurAlveole = ImpressionAuBesoinSurAlveole;
    c.queLesHP = QuelesHP;
    c.imprimerPilulierVide = option("IMPRIMERPILULIERVIDE");
    c.casesParPage = CasesParPageModele(m_modele);

    // Stages 1 to 3: the list models keep the organizer lines in the order they were met.
    m_jour.FiltrePatient = FiltrePatient;
    m_jour.Selection = Selection;
    m_jour.ArchivesIllisibles = 0;
    semaine = m_jour.calcule(noPatient, c.presence, jourDepart, !parListe());
    DemandeSupplement = false;
    Pages = 0;
    if (m_jour.ArchivesIllisibles > 0 && !m_avertiArchives) {
        m_avertiArchives = true;
        prompts->warning(QStringLiteral(
            "Attention, des lignes archivées portent une date d'archivage illisible (colonne du numéro "
            "d'ordonnance) : elles ne sont pas imprimées. Vérifiez les traitements archivés."));
    }

    // Stages 4 and 5.
    ecritSemaine(c);

    // Stage 6.
    ContexteFeuille ctx{m_dm, semaine, noPatient, nomPatient, &lignes, m_dib};
    if (parListe()) {
        // One sheet per page of compartment lines; none for a week without any.
        ctx.pages = Pages;
        for (int p = 1; p <= Pages; ++p) {
            ctx.page = p;
            if (!imprimeFeuille(ctx))
                return false;
        }
    } else {
        if (semaine.NbCases > 2 * c.casesParPage) {
            // The sheet lists two pages of slots (30, or 20 on the customizable
            // sheet): further numbers would stand for no named drug, on the
            // sheet and on its supplement. Nothing of that week prints.
            prompts->warning(QStringLiteral("Attention, le patient a trop de médicaments. Faites le ménage dans les historiques")
                             + QStringLiteral("\n(") + nomPatient + QLatin1Char(')'));
            return true;
        }
        const bool vide = semaine.NbCases == 0 && !option("IMPRIMERPILULIERVIDE");
        if (!vide && !imprimeFeuille(ctx))
            return false;
    }

    // Stage 7.
    if (DemandeSupplement && ImpressionFeuilleSupplement) {
        // The mixed and table models let the printer breathe before their supplement, preview or print.
        if (m_modele == ModeleSemainier::Mixte || m_modele == ModeleSemainier::Tableau
            || m_modele == ModeleSemainier::Personnalisable)
            pause(PauseSupplementMixte);
        m_dm.ADOprint.First();
        ctx.page = 1;
        ctx.pages = 1;
        std::unique_ptr<report::Report> etat = supplement(ctx);
        if (!imprime(*etat, nomPatient, noPatient, nullptr))
            return false;
        if (parListe()) {
            // Every line of the extra dose times has been through the supplement sheet.
            m_dm.ADOConnection1.exec(
                QStringLiteral("update T_DETAILPRINT set VALIDE = -1 where NODISTRI between 5 and 8"));
            for (LignePrint &row : lignes)
                for (LigneDetailPrint &d : row.Details)
                    if (d.NoDistri >= 5)
                        d.Valide = true;
        }
    }
    return true;
}
