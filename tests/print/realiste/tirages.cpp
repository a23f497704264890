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
