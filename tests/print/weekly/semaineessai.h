#pragma once
// Patients and prescribed lines written straight into a test dossier, for the
// tests of the weekly engines.

#include "data/datamodule1.h"
#include "platform/report/pagemodel.h"
#include "platform/rtl/datetime.h"

#include "platform/report/printbackend.h"

#include <QString>

#include <array>
#include <memory>

namespace fixtures { class Application; }

namespace essai {

/// Monday 18/03/2024: the week of the tests runs from it to Sunday 24/03.
inline const rtl::TDateTime Lundi = rtl::encodeDate(2024, 3, 18);
/// Day k (1..7) of that week.
inline rtl::TDateTime Jour(int k) { return Lundi + (k - 1); }

struct Ligne {
    QString nom = QStringLiteral("MEDICAMENT");
    QString cip;
    int ordre = 1;
    rtl::TDateTime debut = rtl::encodeDate(2024, 1, 1);
    rtl::TDateTime fin = 0;
    QString numeroOrdo;
    std::array<double, 8> qte{1, 0, 0, 0, 0, 0, 0, 0};
    std::array<rtl::TDateTime, 4> heures{};
    bool aubesoin = false;
    bool horsPilulier = false;
    bool manuel = false;
    bool apiler = false;
    bool nonRenouvelable = false;
    int codage = 1;          // every day
    int indexDebut = 0;
    QString remarque;
    rtl::TDateTime dateRenouvelle = 0;
};

/// A patient present every day; HOR1..HOR8 as given.
int Patient(TDatamodule1 &dm, const QString &nom, const QString &prenom = QStringLiteral("Jean"),
            const QString &chambre = QStringLiteral("12"), std::array<int, 8> hor = {});
int AjouteLigne(TDatamodule1 &dm, int noPatient, const Ligne &l);
/// Sets a T_MISC option (yes/no).
void Option(TDatamodule1 &dm, const QString &colonne, bool valeur);
/// Sets any T_MISC column (LOGOALVEOLE 4...).
void Reglage(TDatamodule1 &dm, const QString &colonne, const QVariant &valeur);
/// Positions the shared patient cursor.
void Positionne(TDatamodule1 &dm, int noPatient);

/// What a test of a weekly model starts from: a temporary application
/// folder and dossier, one patient "DURAND Jean (12)" present every day on
/// whom the shared patient cursor stands, PDF copies on, a recording print
/// backend, and the workstation's weekly settings at their defaults (set
/// back when it goes).
struct Banc {
    Banc();
    ~Banc();
    Banc(const Banc &) = delete;
    Banc &operator=(const Banc &) = delete;

    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    report::RecordingPrintBackend backend;
    int patient = 0;
};

/// The fullest header a sheet may have to print: a long patient name and
/// establishment, every line of the header the dossier can ask for. The
/// shared patient cursor is positioned on the patient.
void EntetePleine(TDatamodule1 &dm, int noPatient);

/// The pages painted to PNG in the folder named by VELMA_PNG_DIR, to be
/// looked at ("<nom>-1.png"...); nothing when it is not set.
void Images(const report::Document &doc, const QString &nom);
/// A text without any blank or line break (what pdftotext lays out varies).
QString SansBlancs(QString texte);

/// The T_DETAILPRINT lines as written (in NODETAILPRINT order), of the
/// T_PRINT row of that NUMERO, or of every row when 0: one text each,
/// "dose time|label|quantity|flags|page", e.g. "1|1 LOVENOX|1|HP|-" (flags HP,
/// AB, M, V for VALIDE; page "-" when not written).
QStringList DetailsEcrits(TDatamodule1 &dm, int numero = 0);
/// A column of the T_PRINT row of that NUMERO, as text; "" when it is empty.
QString ColonnePrint(TDatamodule1 &dm, int numero, const QString &colonne);
/// The day of the week (1..7) of a staged T_PRINT row of the first page: row 1 is the last day.
inline int NumeroDuJour(int jour) { return 8 - jour; }

} // namespace essai
