/*
 * Runs whole print jobs with every patient of the dossier ticked and checks what they print.
 * PrepareTirages must come first: it installs the recording backend and sets the process-wide
 * globals that every later run inherits. Each run empties the backend's jobs, drives one print
 * window or report to its end, then collects the recorded documents with the window's refused
 * residents, PDF copies and cut texts into a Tirage. The checking helpers write those documents to
 * PDF in a given folder and read the text back, or scan the page items directly, and report each
 * fault as one line prefixed with the job's number.
 */
#include "tirages.h"

#include "fixtures/controlepages.h"
#include "fixtures/debordement.h"
#include "fixtures/pdf.h"
#include "fixtures/relecture.h"
#include "fixtures/semaineessai.h"

#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/painter.h"
#include "print/monthly/printmensuel.h"
#include "print/sequential/printchrono.h"
#include "print/weekly/commandesemainier.h"
#include "print/weekly/impressionsemainier.h"
#include "patients/wprteticbac.h"
#include "print/common/impression.h"
#include "reports/etiquettesavk.h"
#include "reports/etiquetteshp.h"
#include "reports/listehp.h"
#include "reports/medocdistri.h"
#include "reports/patientdistri.h"

#include <QDir>

namespace realiste {

namespace {

// Base query of every window and report below: every row of T_patient, so every resident is loaded
// and can be ticked.
const QStringList Requete{QStringLiteral("select * from T_patient")};

// Copies each recorded job's document in the order the jobs were sent, then empties the job list
// so the next run's jobs are not mixed with these.
std::vector<report::Document> Documents(report::RecordingPrintBackend &backend)
{
    std::vector<report::Document> d;
    for (const auto &j : backend.jobs)
        d.push_back(j.document);
    backend.jobs.clear();
    return d;
}

} // namespace

// Total over every document of the run; a run that recorded no job gives 0.
int Tirage::pages() const
{
    int n = 0;
    for (const report::Document &d : documents)
        n += d.pageCount();
    return n;
}

// Every value set here is global, so it stays in force for every later run in the process until
// something changes it.
void PrepareTirages(TDatamodule1 &dm, report::RecordingPrintBackend &backend)
{
    report::setPrintBackend(&backend);
    TemporisationImprimante = 0;
    Margehaut = 8;
    Etiquettehauteur = 28.4f;
    DateDebutImpression = 0;
    essai::Option(dm, QStringLiteral("NEPASTESTERFINORDO"), true);
    for (const char *option : {"IMPRIMERCHAMBRESERVICE", "IMPRIMERDATEPREPARATION", "IMPRIMERNAISSANCESEXE",
                               "IMPRIMERNOMPHARMACIE"})
        essai::Option(dm, QLatin1String(option), true);
}

// The order matters: patients are loaded before toutCocher can tick them, and ticking comes before
// Imprime. The supplement flag is global, so it is set just for this run and put back to false
// after it.
Tirage Hebdomadaire(TDatamodule1 &dm, report::RecordingPrintBackend &backend, int modele, bool supplement,
                    const std::function<void(CommandeSemainier &)> &prepare)
{
    backend.jobs.clear();
    ImpressionFeuilleSupplement = supplement;
    ImpressionSemainier w(dm, nullptr);
    w.RequeteDeBase = Requete;
    w.JvDate = essai::Lundi;
    // Replaces the command's wait with a no-op before the caller's prepare runs, so prepare can
    // still set its own wait; a null prepare is skipped.
    w.prepareCommande = [prepare](CommandeSemainier &c) {
        c.attente = [](int) {};
        if (prepare)
            prepare(c);
    };
    // A no-op, so the run prints only the weekly sheets and nothing chained after them.
    w.rapportsEnchaines = [](int, const std::vector<int> &, rtl::TDateTime) {};
    w.ChargerPatient();
    w.toutCocher(true);
    w.Imprime(modele);
    ImpressionFeuilleSupplement = false;
    // The documents are taken after Imprime so every job of the run is in them; coupes stays empty
    // for this run.
    return {Documents(backend), w.Refusees, w.FichiersPdf};
}

Tirage Mensuel(TDatamodule1 &dm, report::RecordingPrintBackend &backend)
{
    backend.jobs.clear();
    ImpressionMensuelle w(dm, nullptr);
    w.liste.RequeteDeBase = Requete;
    w.liste.Charger();
    w.liste.toutCocher(true);
    // A fixed first day, so the run covers the same month on every run of the tests.
    w.JvDate = rtl::encodeDate(2021, 3, 1);
    w.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
    w.Imprime();
    return {Documents(backend), w.Refusees, w.FichiersPdf};
}

Tirage Chronologique(TDatamodule1 &dm, report::RecordingPrintBackend &backend)
{
    backend.jobs.clear();
    ImpressionChrono w(dm, nullptr);
    w.liste.RequeteDeBase = Requete;
    w.liste.Charger();
    w.liste.toutCocher(true);
    w.JvDate1 = essai::Lundi;
    // Both ends are included: the Monday and six days after it make one week.
    w.JvDate2 = essai::Lundi + 6;
    w.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
    w.Imprime();
    return {Documents(backend), w.Refusees, w.FichiersPdf};
}

Tirage EtiquettesHP(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend, int mode)
{
    backend.jobs.clear();
    ImpressionEtiquettesHP w(dm, dib);
    w.liste.RequeteDeBase = Requete;
    w.liste.Charger();
    w.liste.toutCocher(true);
    w.JvDate = essai::Lundi;
    w.Mode = ModeEtiquettesHP(mode);
    w.Quantite = 2;
    w.prepareEtape = [](EtapeImpression &e) { e.attente = [](int) {}; };
    w.Imprime();
    // The cut texts come from the window's own Coupes here rather than from a scan of the
    // documents.
    Tirage t{Documents(backend), w.Refusees, {}};
    t.coupes = w.Coupes;
    return t;
}

Tirage TirageAvk(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend, int type)
{
    backend.jobs.clear();
    EtiquettesAvk e(dm, dib);
    e.Type = TypeProduitAvk(type);
    e.JvDate = essai::Lundi;
    // Affiche fills the labels before Imprime sends them; printing without it would have nothing
    // to send.
    e.Affiche();
    e.Imprime();
    Tirage t{Documents(backend), {}, {}};
    // The cut texts are gathered from every page of every recorded document, in run order.
    for (const report::Document &d : t.documents)
        t.coupes << TextesCoupes(d);
    return t;
}

Tirage ListeHP(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend)
{
    backend.jobs.clear();
    ImpressionListeHP w(dm, dib);
    w.JvDate = essai::Lundi;
    w.Imprime();
    Tirage t{Documents(backend), {}, {}};
    for (const report::Document &d : t.documents)
        t.coupes << TextesCoupes(d);
    return t;
}

Tirage Liste(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend, const QString &quoi)
{
    backend.jobs.clear();
    OptionsImpression o;
    o.dialogue = false;
    // "traitements" prints the treatment list, "distribués" the distributed-drug list, and any
    // other value, an empty one included, prints the identification labels.
    if (quoi == QLatin1String("traitements")) {
        TQRlistetraitement etat(dm, dib, Requete, {});
        o.formulaire = etat.title;
        ImprimeEtat(etat, o);
    } else if (quoi == QStringLiteral("distribués")) {
        // The list's rows as its window makes them, the outside-organizer lines with them.
        RemplitListeMedoc(dm, Requete, {}, essai::Lundi, true);
        // RemplitListeMedoc has to run before this report is built, since the report prints the
        // rows it filled for that Monday.
        TQRlisteaspect etat(dm, dib);
        etat.DateListe = essai::Lundi;
        o.formulaire = etat.title;
        ImprimeEtat(etat, o);
    } else {
        ImprimeEtiquettes(dm.ADOConnection1, Requete, {}, nullptr);
    }
    Tirage t{Documents(backend), {}, {}};
    for (const report::Document &d : t.documents)
        t.coupes << TextesCoupes(d);
    return t;
}

// Writes document N to tirage-N.pdf, counting from 1, and joins the text read back from each file
// in turn; any failed write returns a null QString and drops the text read so far.
QString TexteSansBlancs(const std::vector<report::Document> &documents, const QString &dossier)
{
    QString texte;
    for (size_t i = 0; i < documents.size(); ++i) {
        const QString chemin = QDir(dossier).filePath(QStringLiteral("tirage-%1.pdf").arg(i + 1));
        if (!report::writePdf(documents[i], chemin))
            return QString();
        texte += fixtures::TextePdfBrut(chemin);
    }
    return essai::SansBlancs(texte);
}

// Each text a document cannot fit gives a line such as "tirage 2, <text>", with the job counted
// from 1.
QStringList Debordements(const std::vector<report::Document> &documents)
{
    QStringList out;
    for (size_t i = 0; i < documents.size(); ++i)
        for (const QString &d : fixtures::Debordements(documents[i]))
            out << QStringLiteral("tirage %1, %2").arg(i + 1).arg(d);
    return out;
}

// Faults come in three passes: page faults from fixtures::DefautsPages, pictures or bar codes
// lying over each other, then the read-back check of the residents' names on one PDF built from
// every document.
QStringList DefautsEtRelectures(const std::vector<report::Document> &documents,
                                const std::vector<essai::Resident> &residents, const QString &dossier)
{
    QStringList out = fixtures::DefautsPages(documents);
    // Nor a picture over a bar code or another picture.
    for (size_t i = 0; i < documents.size(); ++i)
        for (int p = 0; p < documents[i].pageCount(); ++p) {
            std::vector<const report::PageItem *> images;
            for (const report::PageItem &it : documents[i].pages[size_t(p)].items)
                if (it.kind == report::ItemKind::Picture || it.kind == report::ItemKind::Barcode)
                    images.push_back(&it);
            // The ink area of an item is its box cut down to its clip when it has a valid clip;
            // normalizing first keeps a box with a negative width or height usable.
            auto zone = [](const report::PageItem *it) {
                return it->clip.isValid() ? it->rect.normalized().intersected(it->clip.normalized()) : it->rect.normalized();
            };
            // Each pair is tested once, and only an overlap wider and taller than the ink
            // tolerance counts, so items that just touch or share a hairline are not reported.
            for (size_t a = 0; a < images.size(); ++a)
                for (size_t b = a + 1; b < images.size(); ++b) {
                    const QRectF commun = zone(images[a]).intersected(zone(images[b]));
                    if (commun.width() > fixtures::kToleranceEncreMm && commun.height() > fixtures::kToleranceEncreMm)
                        out << QStringLiteral("tirage %1, page %2, %3 est sur %4")
                                   .arg(i + 1)
                                   .arg(p + 1)
                                   .arg(images[b]->name, images[a]->name);
                }
        }
    // Every page in one PDF, read back once.
    report::Document tout;
    // Pages are appended in run order, so page p of document i sits at index premiere + p in the
    // merged PDF and in mots.
    for (const report::Document &d : documents)
        tout.pages.insert(tout.pages.end(), d.pages.begin(), d.pages.end());
    const QString chemin = QDir(dossier).filePath(QStringLiteral("relecture.pdf"));
    if (!report::writePdf(tout, chemin))
        return out << QStringLiteral("le PDF des tirages n'a pas pu être écrit");
    const std::vector<std::vector<fixtures::MotPdf>> mots = fixtures::MotsPdf(chemin);
    // Stops when the page counts differ, since every later lookup of mots by page index would pair
    // pages with the wrong words.
    if (int(mots.size()) != tout.pageCount())
        return out << QStringLiteral("le PDF des tirages relu a %1 pages au lieu de %2").arg(mots.size()).arg(tout.pageCount());
    // Drops every whitespace character, so a name printed with its blanks spread differently still
    // matches.
    auto sansBlancs = [](const QString &t) {
        QString s;
        s.reserve(t.size());
        for (QChar c : t)
            if (!c.isSpace())
                s += c;
        return s;
    };
    QStringList noms;
    for (const essai::Resident &r : residents)
        noms << sansBlancs(r.nom);
    size_t premiere = 0;
    for (size_t i = 0; i < documents.size(); ++i) {
        const report::Document &d = documents[i];
        const QString tirage = QStringLiteral("tirage %1 (%2)").arg(i + 1).arg(d.title);
        // Its resident: the longest surname printed whole (or whole before its cut) on it.
        QString textes;
        // A cut text is matched through cutFrom, the text before it was cut, and the 0x1f
        // separator stops a surname from matching across the end of one item and the start of the
        // next.
        for (const report::Page &p : d.pages)
            for (const report::PageItem &it : p.items)
                textes += sansBlancs(it.cutFrom.isEmpty() ? it.text : it.cutFrom) + QChar(0x1f);
        const essai::Resident *sien = nullptr;
        // The longest match wins, so with residents MARTIN and MARTINEZ a sheet printing MARTINEZ,
        // which contains both, goes to MARTINEZ; on equal lengths the first resident found stays,
        // and length is taken on the name with its blanks.
        for (size_t r = 0; r < residents.size(); ++r)
            if (textes.contains(noms[qsizetype(r)]) && (!sien || residents[r].nom.size() > sien->nom.size()))
                sien = &residents[r];
        if (!sien) {
            out << tirage + QStringLiteral(" : ne nomme aucun résident en entier");
        } else {
            // One vector is shared by every page of the document and starts empty for the next
            // document.
            std::vector<int> imprimes;
            for (int p = 0; p < d.pageCount(); ++p)
                out << fixtures::RelecturesPage(d.pages[size_t(p)], mots[premiere + size_t(p)], {sien->nom, sien->service},
                                                tirage + QStringLiteral(", page %1").arg(p + 1), imprimes);
        }
        // Advances even for a document that names no resident, so the page offsets of the
        // documents after it stay aligned with mots.
        premiere += size_t(d.pageCount());
    }
    return out;
}

} // namespace realiste
