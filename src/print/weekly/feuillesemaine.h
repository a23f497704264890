#pragma once
// What every weekly sheet is built on: the staged day rows of T_PRINT in
// NUMERO order (with their compartment lines, from the context), the patient
// and dossier header read once as the report starts, the pictures, the
// numbered drug list of the sheets by number, and two pieces the sheets
// with named lines share: the coloured lines of a compartment and the drawn
// drug table (quantities per dose time, a mark per day of the week).
//
//   class TQRmixte : public FeuilleSemaine {
//       TQRmixte(const ContexteFeuille &c, bool partiel)
//           : FeuilleSemaine(c, partiel, GroupeEtat::SemainiersEtiquettes) { ... joursAvecLignes(detail()); }
//   };

#include "print/common/formulaire.h"
#include "print/common/pagesetup.h"
#include "print/weekly/semainiernumero.h"
#include "print/organizer/feuilleorganiseur.h"

#include "platform/db/dataset.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>


/// The coloured lines of compartment k (dose time 1 to 4) of a staged row,
/// as mini-HTML: its T_DETAILPRINT lines still to show (not VALIDE), each
/// " " + its first 24 characters in its colour (a line without colour takes
/// the previous one's). The first five are added to `lignes`; the count of
/// all is returned. The sheet shows those that hold, then one
/// " +++ Voir tableau" for the others (RichTexteBorne).
int LignesDuCompartiment(const LignePrint &row, int k, QStringList &lignes);
/// Lines shown in a compartment before " +++ Voir tableau".
inline constexpr int LignesCompartiment = 5;

/// What a compartment of a list sheet's day row shows (the list and lab
/// models), worked out once before the row prints.
struct CompartimentListe {
    QString html;                   // its lines, coloured, as mini-HTML
    bool vide = true;               // no line on this page: crossed out
    double pieces = 0, manuel = 0;
    bool piecesInconnues = false, manuelInconnu = false;
};
/// How a list sheet fills its compartments.
struct RegleListe {
    bool supplement = false;        // dose times 5 to 8, every page's lines
    int page = 1;                   // otherwise the lines of that page (NOPAGE)
    int lignes = 9;                 // lines shown
    int coupe = 40;                 // characters of a line, prefixes included
    bool comptageLitteral = false, comptage3Quarts = false;
};
/// The lines and counts of compartment t (dose time 1 to 4, or 5 to 8 in
/// supplement mode) of a staged row: each line with its prefixes "(HP) ",
/// "(M) " ("Manuel " in the supplement), "(AB) ", each put before the
/// previous ones, in the colour of the last; the pieces of the organizer
/// lines (in the supplement every line but those outside the organizer) and
/// the manual pieces apart. An unknown quantity (999) is never counted: the
/// count says so.
CompartimentListe RemplitCompartimentListe(const LignePrint &row, int t, const RegleListe &r);

/// The marks of a slot in a drug list: "*" (not given every day of the
/// week) or `sinon`, then "!" when it stops during the week (when asked),
/// then "P" to crush.
QString MarquesSlot(const T_distri &d, const QString &sinon, bool avecArret);

/// Posology column of a slot on the by-number sheet: dose times 1 to 4 as
/// dose texts ("1/4", "3/4", "??") on 5 characters each (5 blanks for none),
/// one blank, then the first extra dose time's text, or ">>" when there are
/// several.
QString TextePosologie(const T_distri &d);
/// The same on the supplement sheet, with plain "0.##" numbers.
QString TextePosologieSupplement(const T_distri &d);

/// The outside-organizer box as mini-HTML: one coloured line per entry of
/// TabHP (blue as needed, green manual, red otherwise).
QStringList LignesTexteHorsPilulier(const std::vector<T_hp> &tabhp);
/// Those lines one after the other.
QString TexteHorsPilulier(const std::vector<T_hp> &tabhp);
/// Lines of that box (the box prints in 7 pt from 7 lines on).
int LignesHorsPilulier(const std::vector<T_hp> &tabhp);

/// The sheet base: the staging cursor, the header read once, the pictures.
class FeuilleSemaine : public report::Report {
public:
    FeuilleSemaine(const ContexteFeuille &c, bool partiel, GroupeEtat groupe = GroupeEtat::Semainiers);

protected:
    /// Run once the header is read, as the report starts.
    virtual void preparation() {}
    /// Whether the current staged row prints (a supplement leaves out the
    /// days without extra dose times); the first printed row decides the
    /// slots of the first page.
    virtual bool ligneImprimee() { return true; }

    /// Patient, dossier and pictures, as they stand when the report starts.
    void litEntete();
    /// Header picture by T_MISC.LOGOENTETE: 1 the photo, 2 the logo file, else unchanged.
    void imageEntete(report::Picture &im) const;

    /// A column of the staged row being printed.
    QString champ(const QString &colonne) { return formulaire::texte(m_tprint, colonne); }
    double nombre(const QString &colonne) { return formulaire::reel(m_tprint, colonne); }
    /// The staged row being printed, with its compartment lines; nullptr when unknown.
    const LignePrint *ligneCourante();
    /// Day index (1..7) of the row being printed.
    int jourCourant();

    /// The slots a page of the sheets by number lists: 1 for slots 1 to 15,
    /// 2 for 16 to 30; taken from the rows of the page (rows 8 to 14 belong
    /// to slots 16 to 30), never from a count of pages.
    int groupeSlots();
    /// The slot listed at row n (1..15) of that group, or nullptr when it is free.
    const T_distri *slotDuGroupe(int groupe, int n) const;

    /// The establishment and patient lines, the " Partiel " mark and the header picture.
    /// The patient's line keeps to its box (patient: width, height): a long
    /// name goes on two lines, then gets smaller. The establishment's line
    /// has the same width and the height down to the patient's line.
    void lignesIdentite(report::Band &h, const QPointF &etab, const QPointF &pat, bool gras, const QPointF &partiel,
                        const QSizeF &patient);

    /// A line of the page header in a box of its own, one line of its font
    /// high, from `gauche`, `largeur` wide: a long text gets smaller down to
    /// the plan's floor, then is cut after a whole word and marked "…", and
    /// never runs into what stands beside it.
    report::Label &ligneEntete(report::Band &h, const QString &nom, double gauche, double haut, double largeur,
                               const report::FontSpec &f);
    /// As the page header prints: each of `lignes` (nullptr ones left aside)
    /// reaches `droite`, or stops short of the first of `voisins` that
    /// prints on its right at its height (a shape, a shown text, a picture
    /// with its image). The header's lines then take the room the sheet
    /// leaves them: a header without picture gives them its width.
    static void borneLignes(std::initializer_list<report::Element *> lignes, double droite,
                            std::initializer_list<const report::Element *> voisins);

    /// The resident's name in a compartment of a day row, in a wrapped box of
    /// its own (narrow 7 pt, down to the plan's floor) that keeps to the
    /// compartment's text column. The room goes on a line of its own under
    /// the name (always, or only when the sheet shows rooms and services)
    /// when both fit; when they do not, the name alone is printed (the room
    /// stays in the page header), so a long name or room never refuses the
    /// sheet.
    enum class ChambreAlveole { Toujours, SelonEntete };
    /// A compartment's name that its box `largeur` wide cannot hold, even on
    /// the lines of its height at the floor, takes `largeurMax` over the
    /// elements beside it when they print nothing there (no picture, no bar
    /// code); returns whether it did. Beside a picture or a code the name
    /// keeps its box, cut after a word. The name is the same in every row:
    /// the width is set again each row.
    bool elargitNomAlveole(report::Label &nom, double largeur, double largeurMax,
                           std::initializer_list<report::Element *> voisins);
    report::Label &nomAlveole(report::Band &d, const QString &nom, double x, double y, double largeur,
                              double hauteur, ChambreAlveole chambre);

    /// How the numbered list of the sheets by number shows its slots.
    struct StyleListe {
        QString titresPrises;             // "Mat  Midi Soir Couch Autre"
        bool posologieSupplement = false; // plain "0.##" quantities
        QString marqueSinon = QStringLiteral(" ");
        bool avecArret = false;           // "!" for a line stopping during the week
        QString numeroLibre = QStringLiteral(" ");
        double rangee = 3.15;             // row pitch, mm
        /// Sizes of a drug's label and of its doses: their ink keeps to the row.
        double tailleMedicament = 8, taillePosologie = 9;
    };
    /// The numbered list of the header: frame, titles and 15 rows showing
    /// the slots of the page being printed.
    void listeMedicaments(report::Band &h, double top, const StyleListe &style);

    /// The page header of the sheets by number: identity, period, the
    /// outside-organizer box and the numbered list. mixte: the shorter header
    /// of the mixed sheet, with the preparation line, the period as
    /// "d1 - d2" and the marks of the lines stopping during the week.
    /// liste false: the sheet puts its own drug table below the identity.
    void enteteParNumero(report::Band &h, bool mixte, bool liste = true);

    /// The compartment pictures of a row by T_MISC.LOGOALVEOLE (1 bar codes,
    /// 2 the photo, 3 the logo, 4 the given pictograms); codes may be null
    /// on a sheet without bar codes.
    void imagesAlveoles(const std::array<report::Picture *, 4> &images, const std::array<report::Barcode *, 4> &codes,
                        const std::array<QImage, 4> *pictos);
    /// The compartments (dose times 1 to 4) of the row's day that hold a drug to crush.
    std::array<bool, 4> pilerDuJour();

    /// The day band of the sheets whose rows are a label high (the mixed
    /// model, the table models): four compartments "MATIN" .. "NUIT" with the
    /// date, the patient, the slot numbers, the coloured lines, the piece and
    /// manual counts, a picture and the crush pictogram.
    void joursAvecLignes(report::Band &d);
    /// The top of compartment k (1..4) of those rows, left x, the column of
    /// the counts at x + droite: "MATIN" and the date, the patient, room and
    /// bed (a sheet that shows the name declares it in m_nomsAlveoles: the
    /// slot numbers and lines go lower under a name on two lines). Returns
    /// where the slot numbers start.
    virtual double hautAlveole(report::Band &d, int k, double x, double droite);
    /// Lays out the top of compartment c (0..3) of the row about to print;
    /// returns how much lower the slot numbers and the lines go (a name on
    /// two lines).
    virtual double placeHautAlveole(size_t c);
    /// The compartment pictures of those rows, before each one prints.
    virtual void imagesDuJour(const std::array<report::Picture *, 4> &images,
                              const std::array<report::Barcode *, 4> &codes);

    TDatamodule1 &m_dm;
    const SemaineCalculee &m_semaine;
    const ContexteFeuille m_ctx;
    bool m_partiel = false;
    GroupeEtat m_groupeEtat;
    db::Dataset m_tprint;
    report::DatasetRows m_rows;
    quint16 m_page = 0;          // header prints of this run
    int m_premierNumero = 1;     // first printed staged row

    formulaire::Entete m_entete;
    bool m_comptageLitteral = false, m_comptage3Quarts = false;
    QImage m_logoEnteteImage, m_logoAlveoleImage;
    report::Picture *m_photoEntete = nullptr;
    std::array<QImage, 4> m_pictos;   // morning .. night
    /// The day rows a label high: height of the slot numbers' box, floor of
    /// the coloured lines (a sheet with more lines above them sets its own).
    double m_hauteurNumeros = 5.5;
    double m_plancherLignes = formulaire::PlancherTexte;
    std::array<formulaire::NomDeCase, 4> m_nomsAlveoles{};

private:
    struct AlveoleLignes {
        report::Shape *cadre = nullptr;
        report::RichText *lignes = nullptr;
        report::Label *numeros = nullptr;
        report::Picture *image = nullptr, *piler = nullptr;
        report::Barcode *code = nullptr;
        double hautNumeros = 7.6, hautLignes = 13.2;
    };
    std::array<AlveoleLignes, 4> m_alveolesLignes{};
};

/// What column j of the drawn drug table shows for a slot: for dose times 1
/// to 4 the dose text ("1/2", "??"); for the fifth the hour of the only extra
/// dose time ("14h", "??" when the line gives none), or ">>" when there are
/// several. Empty for a drug given
/// on no day of the week.
QString QuantiteTableau(const T_distri *d, int colonne);

/// The drawn drug table of the sheets with named lines: for each listed
/// slot its number, marks and name, its quantity at each dose time (the
/// fifth column the extra time's hour, or ">>"), and one mark per day of the
/// week (given, first day, last day), or "Non distribué". Row count and
/// geometry are the sheet's.
class TableauMedicaments {
public:
    struct Geometrie {
        double gauche = 0, haut = 0;   // top-left corner of the frame, mm
        int rangees = 15;
        double rangee = 4;             // row pitch
        double titre = 4.5;            // height of the title row
        double numero = 5, marques = 5;  // 0: the sheet prints no slot numbers, no marks
        double nom = 40;
        double photo = 0;              // a column between the name and the quantities (the sheet fills it)
        double prise = 5.5;            // width of a dose-time column
        double jour = 4;               // width of a day column
        double texte = 0;              // height of the row's texts from its top; 0: the whole row
        report::FontSpec policeNom = formulaire::etroite(8);
        report::FontSpec policeQuantite = formulaire::etroite(8);
        double largeur() const { return numero + marques + nom + photo + 5 * prise + 7 * jour; }
        double hauteur() const { return titre + rangees * rangee; }
        double xNom() const { return gauche + numero + marques; }
        double xPhoto() const { return xNom() + nom; }
        double xPrises() const { return xPhoto() + photo; }
        double xJours() const { return xPrises() + 5 * prise; }
        /// Top of row n (1-based).
        double yRangee(int n) const { return haut + titre + (n - 1) * rangee; }
    };

    /// Declares the table on the band (a page header).
    TableauMedicaments(report::Band &b, const SemaineCalculee &s, const Geometrie &g);

    /// Shows the slots from `premier` (1-based) on: called before the band prints.
    void remplit(int premier);
    /// The slot shown at row n (1-based), or nullptr when it is free.
    const T_distri *slot(int n) const;
    /// The slot number shown at row n.
    int numero(int n) const { return m_premier + n - 1; }

private:
    struct Rangee {
        report::Label *numero = nullptr, *marques = nullptr, *nom = nullptr, *nonDistribue = nullptr;
        std::array<report::Label *, 5> quantites{};
        std::array<report::Picture *, 7> jours{};
    };
    const SemaineCalculee &m_semaine;
    Geometrie m_g;
    int m_premier = 1;
    std::vector<Rangee> m_rangees;
    std::array<report::Label *, 7> m_lettres{};
    QImage m_donne, m_debut, m_fin;
};
