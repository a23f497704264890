#include "tirages.h"

#include "fixtures/debordement.h"
#include "fixtures/pdf.h"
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

const QStringList Requete{QStringLiteral("select * from T_patient")};

std::vector<report::Document> Documents(report::RecordingPrintBackend &backend)
{
    std::vector<report::Document> d;
    for (const auto &j : backend.jobs)
        d.push_back(j.document);
    backend.jobs.clear();
    return d;
}

} // namespace

int Tirage::pages() const
{
    int n = 0;
    for (const report::Document &d : documents)
        n += d.pageCount();
    return n;
}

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

Tirage Hebdomadaire(TDatamodule1 &dm, report::RecordingPrintBackend &backend, int modele, bool supplement)
{
    backend.jobs.clear();
    ImpressionFeuilleSupplement = supplement;
    ImpressionSemainier w(dm, nullptr);
    w.RequeteDeBase = Requete;
    w.JvDate = essai::Lundi;
    w.prepareCommande = [](CommandeSemainier &c) { c.attente = [](int) {}; };
    w.rapportsEnchaines = [](int, const std::vector<int> &, rtl::TDateTime) {};
    w.ChargerPatient();
    w.toutCocher(true);
    w.Imprime(modele);
    ImpressionFeuilleSupplement = false;
    return {Documents(backend), w.Refusees, w.FichiersPdf};
}

Tirage Mensuel(TDatamodule1 &dm, report::RecordingPrintBackend &backend)
{
    backend.jobs.clear();
    ImpressionMensuelle w(dm, nullptr);
    w.liste.RequeteDeBase = Requete;
    w.liste.Charger();
    w.liste.toutCocher(true);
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
    e.Affiche();
    e.Imprime();
    Tirage t{Documents(backend), {}, {}};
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
    if (quoi == QLatin1String("traitements")) {
        TQRlistetraitement etat(dm, dib, Requete, {});
        o.formulaire = etat.title;
        ImprimeEtat(etat, o);
    } else if (quoi == QStringLiteral("distribués")) {
        // The list's rows as its window makes them, the outside-organizer lines with them.
        RemplitListeMedoc(dm, Requete, {}, essai::Lundi, true);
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

QStringList Debordements(const std::vector<report::Document> &documents)
{
    QStringList out;
    for (size_t i = 0; i < documents.size(); ++i)
        for (const QString &d : fixtures::Debordements(documents[i]))
            out << QStringLiteral("tirage %1, %2").arg(i + 1).arg(d);
    return out;
}

} // namespace realiste
