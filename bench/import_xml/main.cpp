// Speed and memory of a large TITAN XML import: a file of 2,000 orders of
// 10 drugs, each drug taken on the 31 days of its order (one element a line,
// UTF-8), for the 500 residents of a dossier, with a drug base of 300 drugs.
// Reported: the reading alone (bytes to the order table), the whole run
// (reading, one transaction, writing, commit) in orders per second, and the
// peak resident memory after each.

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dibschema.h"
#include "data/dossierschema.h"
#include "exchange/importation.h"
#include "exchange/lecteursxml.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "../commun/dossierbanc.h"

namespace {

using banc::code13;
using banc::picMemoireKo;
using banc::secondesDepuis;

// 2,000 orders × 10 drugs × 31 days of takes, for 500 residents and a base of 300 drugs.
constexpr int kOrdonnances = 2000;
constexpr int kMedicamentsParOrdonnance = 10;
constexpr int kPrises = 31;
constexpr int kPatients = 500;
constexpr int kMedicaments = 300;

// Peak resident memory converted from kilobytes to megabytes.
double picMemoireMo() { return double(banc::picMemoireKo()) / 1024.0; }

// Written order by order, so that building the file costs the bench no memory.
void ecritFichier(QFile &f)
{
    // The XML declaration and the root element are written once, outside the loop.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORDERS>\n");
    for (int o = 0; o < kOrdonnances; ++o) {
        // Cycling over the residents gives each of them 4 orders.
        const int p = o % kPatients;
        QString x;
        // ORDERID runs from 1 to 2000, and PTNTID uses the "P" + four digits form that
        // preparePatients stores.
        x += QStringLiteral("<ORDERINFO>\n<ORDERID>%1</ORDERID>\n<ORDERDT>20240301</ORDERDT>\n"
                            "<ORDERSTARTDT>20240301</ORDERSTARTDT>\n<ETBNOM>EHPAD Les Glycines</ETBNOM>\n"
                            "<DOCTORNOM>Dr Lefèvre</DOCTORNOM>\n<PTNTITEM><PTNTID>P%2</PTNTID>\n"
                            "<PTNTNOM>RÉSIDENT %3</PTNTNOM>\n<PTNTPRENOM>Hélène</PTNTPRENOM>\n"
                            "<PTNTROOM>%4</PTNTROOM>\n</PTNTITEM>\n")
                 .arg(o + 1)
                 .arg(p, 4, 10, QLatin1Char('0'))
                 .arg(p)
                 .arg(100 + p);
        for (int m = 0; m < kMedicamentsParOrdonnance; ++m) {
            // The drug number carries on across orders: o = 29, m = 9 gives 299, then o = 30, m =
            // 0 gives 0.
            const int i = (o * kMedicamentsParOrdonnance + m) % kMedicaments;
            x += QStringLiteral("<MEDITEM><MEDID>%1</MEDID>\n<MEDNOM>MÉDICAMENT %2 COMPRIMÉ</MEDNOM>\n"
                                "<MEDLOT>L%3</MEDLOT>\n<MEDOUTSIDEPILLBOX>0</MEDOUTSIDEPILLBOX>\n")
                     .arg(m == 9 ? QStringLiteral("9999999999999") : code13(i))
                     .arg(i)
                     .arg(o);
            // 31 dose elements per drug, days 01 to 31, each holding two time and quantity pairs.
            for (int j = 1; j <= kPrises; ++j)
                x += QStringLiteral("<MEDITEMDOSE><TAKEDT>202403%1</TAKEDT>\n<TAKETIME>0800</TAKETIME>\n"
                                    "<TAKEQTY>1</TAKEQTY>\n<TAKETIME>2000</TAKETIME>\n<TAKEQTY>0,5</TAKEQTY>\n"
                                    "</MEDITEMDOSE>\n")
                         .arg(j, 2, 10, QLatin1Char('0'));
            x += QStringLiteral("</MEDITEM>\n");
        }
        x += QStringLiteral("</ORDERINFO>\n");
        // Each order is converted to UTF-8 and written, and x is dropped at the end of the
        // iteration.
        f.write(x.toUtf8());
    }
    f.write("</ORDERS>\n");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString modele = dir.filePath(QStringLiteral("modele.vlq"));
    const QString dib = dir.filePath(QStringLiteral("bench.dib"));
    const QString fichier = dir.filePath(QStringLiteral("titan.xml"));
    banc::preparePatients(modele, kPatients);
    banc::prepareBase(dib, kMedicaments);
    {
        QFile f(fichier);
        f.open(QIODevice::WriteOnly);
        ecritFichier(f);
    }
    std::printf("Large TITAN XML file: %d orders x %d drugs x %d takes, %.1f MB; dossier of %d patients; drug base "
                "of %d drugs\n",
                kOrdonnances, kMedicamentsParOrdonnance, kPrises, double(QFile(fichier).size()) / 1e6, kPatients,
                kMedicaments);
    std::printf("Peak resident memory before any reading: %.1f MB\n", picMemoireMo());

    {
        QFile f(fichier);
        f.open(QIODevice::ReadOnly);
        // The file is read into memory before the clock starts, so the timing covers parsing only.
        const QByteArray octets = f.readAll();
        const auto t0 = std::chrono::steady_clock::now();
        const FichierLu lu = LecteurTitanXml(true).Lit(octets, OptionsLecture());
        const double s = secondesDepuis(t0);
        std::printf("Reading alone (bytes to the order table): %.3f s, %.0f orders per second; peak memory %.1f MB\n",
                    s, kOrdonnances / s, picMemoireMo());
    }

    // Two runs, each on a fresh copy of the model.
    for (int essai = 1; essai <= 2; ++essai) {
        const QString chemin = dir.filePath(QStringLiteral("essai%1.vlq").arg(essai));
        QFile::copy(modele, chemin);
        TDatamodule1 dm;
        TDataModuleDib base;
        dm.ADOConnection1.open(chemin);
        base.ADOMyConnection.open(dib);
        Importation import(dm, base);
        OptionsImport o;
        o.format = 7;
        o.remplacer = false;
        const auto t0 = std::chrono::steady_clock::now();
        const BilanImportation bilan = import.Execute(LecteurTitanXml(true), {fichier}, o);
        const double s = secondesDepuis(t0);
        // The rate divides the 2,000 orders of the file by the run's time; the orders actually in
        // the dossier are counted beside it.
        std::printf("Import run %d: %.3f s, %.0f orders per second, %d lines written, %d orders in the dossier; "
                    "peak memory %.1f MB\n",
                    essai, s, kOrdonnances / s, bilan.fichiers.at(0).lignes,
                    dm.ADOConnection1.scalar(QStringLiteral("select count(*) from T_ORDONNANCE")).toInt(),
                    picMemoireMo());
    }
    return 0;
}
