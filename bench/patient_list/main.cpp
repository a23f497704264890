// Speed of the patient list of the main window on a dossier of 5,000
// patients and 50,000 prescribed lines: opening the list, applying a service
// filter, and showing one patient's current treatment (with the filter lists
// refilled as each refresh of the window does).

#include "data/dossierschema.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "shell/listepatients.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// Uses the steady clock, so wall-clock changes cannot distort the measured seconds.
double secondesDepuis(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Closes the dataset before setting the new SQL text, binds each named parameter of the request,
// then reopens, so the new filter is the one that runs.
void Ouvre(db::Dataset &q, const RequetePatientsSql &r)
{
    q.Close();
    q.setSql(r.texte());
    for (auto it = r.params.begin(); it != r.params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kPatients = 5000;
    constexpr int kLignes = 50000;
    // The temporary directory, and the dossier file inside it, is removed when main returns.
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("bench.vlq"));
    // The empty schema is written to the path before the connection opens it.
    EcritBaseVide(chemin);

    db::Connection c;
    c.open(chemin);
    {
        db::Transaction t(c);
        for (int i = 0; i < kPatients; ++i)
            c.exec(QStringLiteral("INSERT INTO T_PATIENT (Nom, Prenom, Service, Medecin, NumeroChambre, Actif) "
                                  "VALUES (:n, :p, :s, :m, :c, :a)"),
                   {QStringLiteral("NOM%1").arg((i * 7919) % kPatients), QStringLiteral("Prenom %1").arg(i),
                    QStringLiteral("Service %1").arg(i % 40), QStringLiteral("Dr %1").arg(i % 120),
                    QString::number(i % 300), i % 10 == 0 ? 0 : -1});
        // NoPatient cycles over 1 to 5000, giving each value ten lines. Start dates spread over
        // 365 days, and every third line gets the ordonnance "ORD".
        for (int i = 0; i < kLignes; ++i)
            c.exec(QStringLiteral("INSERT INTO T_PRESCRIPTION (NoPatient, NomMed, DateDebut, QTE1, Ordre, NumeroOrdo) "
                                  "VALUES (:p, :m, :d, 1, :o, :n)"),
                   {1 + i % kPatients, QStringLiteral("MEDICAMENT %1").arg(i), 45000.0 + i % 365, i % 12,
                    i % 3 == 0 ? QStringLiteral("ORD") : QString()});
        t.commit();
    }

    db::Dataset tous(&c);
    tous.setTable(QStringLiteral("T_PATIENT"));
    db::Dataset liste(&c);
    db::Dataset presc(&c);
    // The prescription query is set once here. Only its noPat parameter changes in the loop.
    presc.setSql(TexteQPresc);

    auto t0 = std::chrono::steady_clock::now();
    tous.Open();
    // The filter lists are built from the whole patient table, as the header says each refresh of
    // the window does.
    const ListesFiltres l = ReCupservices(tous);
    std::printf("Filter lists (%d services, %d doctors) from %d patients: %.3f s\n", int(l.services.size()),
                int(l.medecins.size()), tous.RecordCount(), secondesDepuis(t0));

    t0 = std::chrono::steady_clock::now();
    Ouvre(liste, RequetePatients({}));
    std::printf("Open the list (%d active patients): %.3f s\n", liste.RecordCount(), secondesDepuis(t0));

    FiltrePatients f;
    // QList::value returns an empty string when there are fewer than four services.
    f.service = l.services.value(3);
    t0 = std::chrono::steady_clock::now();
    Ouvre(liste, RequetePatients(f));
    std::printf("Service filter (%d patients): %.3f s\n", liste.RecordCount(), secondesDepuis(t0));

    t0 = std::chrono::steady_clock::now();
    int lignes = 0;
    constexpr int kChangements = 100;
    liste.First();
    // Walks at most 100 patients of the filtered list, or fewer if it ends first.
    for (int i = 0; i < kChangements && !liste.Eof(); ++i, liste.Next()) {
        presc.Close();
        // Rebinds the parameter to the current row's patient, then reopens to load that patient's
        // lines.
        presc.setParam(QStringLiteral("noPat"), liste.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt());
        presc.Open();
        lignes += presc.RecordCount();
    }
    std::printf("Show a patient's treatment: %.5f s each (%d lines over %d patients)\n",
                secondesDepuis(t0) / kChangements, lignes, kChangements);
    return 0;
}
