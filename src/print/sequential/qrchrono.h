#pragma once
// TQRmodeleChrono, the printed sequential card of one patient: on every page
// the same header (the patient, the period, the drugs with their dose grid,
// the drugs outside the organizer, photo and colour mark) over 28
// compartments in four columns of seven, one staged T_PRINT row each in
// NUMERO order. Drugs 11 onward are listed on pages of their own after the
// compartments, under the same header, so that every drug of the card is
// named; the pages read "Page k/n".
//
//   CarteChrono carte(*Datamodule1, DataModuleDib);
//   ... carte.PrepareChrono() ...
//   TQRmodeleChrono etat(*Datamodule1, DataModuleDib, carte);
//   ImprimeEtat(etat, options);

#include "print/sequential/chrono.h"
#include "print/common/formulaire.h"

#include "platform/report/report.h"
#include "platform/report/rows.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// "F - Née le 01/02/1930", "M - Né le  -": the sex and birth line of the card.
QString SexeEtNaissance(const formulaire::Entete &e);

/// Background of a compartment's piece box by the dose time named in its
/// label (the last of MATIN, MIDI, SOIR, NUIT found wins); white otherwise.
QColor CouleurPrise(const QString &obs1);

/// Outside-organizer drugs a compartment names, and the " +++ Voir tableau"
/// marks that follow them when it holds more.
inline constexpr int LignesAlveole = 3;
inline constexpr int MarquesVoirTableau = 2;

/// The outside-organizer drugs of a compartment as mini-HTML: the first
/// three in their colour (red outside the organizer, green manual, blue as
/// needed, the last that applies winning), then " +++ Voir tableau" for each
/// further one, two at most (the header lists every one of them).
QString TexteHorsPilulierAlveole(const std::vector<LigneDetailPrint> &lignes);

/// The outside-organizer list of the header as mini-HTML, one entry a line:
/// red, green when manual, blue when as needed. The header shows the lines
/// its box holds, then one that sends to the list naming them all.
QStringList LignesHorsPilulierChrono(const std::vector<T_hpChrono> &tabhp);

class TQRmodeleChrono : public report::Report {
public:
    TQRmodeleChrono(TDatamodule1 &dm, TDataModuleDib *dib, const CarteChrono &carte);

    /// What a compartment shows, read once as the report starts.
    struct Alveole {
        int numero = 0;
        bool vide = false;           // a blank compartment, filling the page
        QString obs1, detail1;
        std::optional<double> nbCachet;
        std::vector<LigneDetailPrint> lignes;   // its outside-organizer drugs still to show
    };
    /// What a drug row of the header shows.
    struct Medicament {
        QString nom, marque, info1, info2;
        std::array<QString, 8> doses;
        QImage photo;
    };

private:
    void lit();
    void entete(report::Band &h);
    void alveole(report::Band &d);
    /// The drugs the page being laid out lists: 0 for drugs 1 to 10, 1 for 11 to 20...
    int groupeDeLaPage() const;
    QString zoneIdentite(int reglage, int zone) const;
    QString zoneComplementaire(int reglage) const;
    QString infoMedicament(int reglage, const T_distriChrono &d) const;
    const Alveole *courante() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    const CarteChrono &m_carte;
    report::ListRows m_rows;

    // Read as the report starts.
    formulaire::Entete m_entete;
    std::vector<Alveole> m_alveoles;
    std::vector<Medicament> m_medicaments;
    std::array<int, 8> m_reglages{};     // PPLIBZ1 .. PPLIBZ7, unused last
    int m_obs1 = 0, m_obs2 = 0, m_photoTete = 0, m_photoAlveole = 0, m_zone1 = 0, m_zone2 = 0, m_infoAlveole = 0;
    QImage m_logo;
    std::array<QImage, 4> m_pictos;
    bool m_liste = false;                // the row being laid out opens a page of the drug list
    int m_groupe = 0;                    // the drugs the page lists: 0 for 1 to 10, 1 for 11 to 20...
    std::array<report::Picture *, MedicamentsParPage> m_photos{};
    /// The two lines at the top of a compartment (a long name takes two).
    std::array<formulaire::NomDeCase, 2> m_zonesAlveole{};
    std::array<formulaire::NomDeCase, 3> m_zonesEntete{};   // the patient lines of the header
};
