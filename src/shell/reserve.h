#pragma once
// "Reservé": the repair and migration tools of the support staff, reached from
// the about box through an access prompt. They index the drug base, empty the
// legacy drug tables of the dossier, mark the treated drugs as favourites, run
// one free SQL statement on either base, load patient photos into the dossier,
// copy batch numbers into the recall slots, trim service and doctor names,
// repair the outside-organizer flag of the pharmacy's drugs and tick every
// weekday presence flag.
//
// The tools include free SQL: the prompt is refused (beep) without the modify
// right. Each tool that changes rows does it in one transaction: a failure
// leaves the bases as they were and is told by the command runner.
//
//   if (DemandeAccesReserve()) { TFreserve w(*Datamodule1, DataModuleDib, this); ui::ouvre(w); }

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TDataModuleDib;
class TDatamodule1;
namespace db { class Connection; }

/// The fixed access code; accepted anywhere in the typed text.
inline const QString CodeReserveFixe = QStringLiteral("629");

/// The code of the day: a number of three digits computed from the day of
/// the month of `jour`.
QString CodeDuJour(const QDate &jour);
/// Whether the typed text opens the tools on `jour`: the code of the day
/// exactly, or a text holding the fixed code.
bool AccesReserveAccorde(const QString &tape, const QDate &jour);
/// The access prompt: without the modify right a beep and false; else the
/// input box "Mot de passe" / "Tapez :"; cancelled or refused text: false,
/// silently.
bool DemandeAccesReserve();

/// The tools, without the window.
class OutilsReserves {
public:
    /// `dib` may be null or closed: the drug-base tools open it first and
    /// throw when it cannot be opened.
    OutilsReserves(db::Connection &dossier, TDataModuleDib *dib);

    /// Told as a tool walks its rows (done, total).
    std::function<void(int fait, int total)> progression;

    /// The declared indexes of T_GENERIQUE, T_BCB and T_BCBSUPP that the
    /// drug base lacks.
    void CreeIndexMedicaments();
    /// Empties the legacy drug tables of the dossier that it holds (T_AFFSAPS,
    /// T_GENERIQUE, T_FORME, T_CLASSE, T_CLASSEATC), in one transaction; the
    /// names of the tables emptied.
    QStringList VideAnciensMedicaments();
    /// Marks as favourite in the drug base the drug of every prescribed line
    /// (archived ones included) of every active patient; the lines seen.
    int InjecteFavoris();
    /// Runs the text as one statement on `c`. False for a text of blanks
    /// only (nothing run); throws with a French message for a text of
    /// several statements (nothing run) or a statement the base refuses.
    static bool ExecuteSql(db::Connection &c, const QString &texte);
    /// For every patient with a picture file name in PHOTO: the picture read
    /// (the file itself never written), shrunk and stored in PHOTOPATIENT. A
    /// file that cannot be read leaves its patient as it was. The patients
    /// given a photo.
    int IncorporePhotos();
    /// Copies NUMEROLOT and DATEPEREMPTION into NOLOT1 and DLU1 of the lines
    /// whose NOLOT1 is empty and NUMEROLOT is not: a batch read into NOLOT1
    /// is never overwritten. The lines changed.
    int MajNoLot();
    /// One blank removed at each end of SERVICE and MEDECIN of every patient;
    /// the patients changed.
    int NettoieEspaces();
    /// HPSUPP of every row of T_BCBSUPP := HORSPILULIER of the reference drug
    /// of the same code (rows whose code the reference table lacks are left);
    /// the rows changed.
    int CorrectionHP();
    /// The 28 weekday presence flags RES11 .. RES74 of every patient set; the
    /// patients.
    int CocheRestrictions();

    /// One blank removed at the start, then one at the end: "  a " gives " a".
    static QString SansUnBlanc(const QString &texte);

    db::Connection &dib();

private:
    void Progresse(int fait, int total);
    db::Connection &m_dossier;
    TDataModuleDib *m_dib;
};

class TFreserve : public QDialog {
    Q_OBJECT
public:
    TFreserve(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent = nullptr);

    OutilsReserves travail;

    QPlainTextEdit *MemoSql = nullptr;      // free SQL on the dossier
    QPlainTextEdit *MemoSQl180 = nullptr;   // free SQL on the drug base
    QPushButton *BtnExecuterSql = nullptr;
    QPushButton *BtnExecuterSql180 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BtnIndex = nullptr;
    QPushButton *BtnAnciens = nullptr;
    QPushButton *BtnFavoris = nullptr;
    QPushButton *BtnPhotos = nullptr;
    QPushButton *BtnNoLot = nullptr;
    QPushButton *BtnEspaces = nullptr;
    QPushButton *BtnCorrectionHP = nullptr;
    QPushButton *BtnRestrictions = nullptr;

private:
    /// Runs a tool through the command runner, then "Terminé".
    void Outil(const std::function<void()> &outil);
};
