#pragma once
// The patient check list every print window that works on a set of patients
// opens on: the patients of the main window's list (its filters, not its
// order), sorted as the window's drop-down says, each with a tick; the print
// then takes the ticked lines in list order.
//
//   ListeCochePatients liste(dm.ADOConnection1, CaptionsTrier);
//   liste.RequeteDeBase = contexte.RequeteDeBase;      // or liste.source = ...
//   liste.ParametresRequete = contexte.ParametresRequete;
//   liste.Charger();
//   for (const PatientCoche &p : liste.patientsCoches()) ...
//
// CadreListePatients is its widgets (sort drop-down, the list in 3 or 4
// columns, "&Tout sélectionner", "Tout &déselectionner"); the ticks live in
// the plain class and are read and written through the model's CheckStateRole.

#include "print/common/finordo.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QListView;
class QPushButton;
namespace db { class Connection; }

/// Sort captions of the weekly window ("Tri par …") and of the monthly,
/// sequential and report windows ("Trier par …"), and their ORDER BY lines.
extern const std::array<QString, 4> CaptionsTriHebdo;
extern const std::array<QString, 4> CaptionsTrier;
extern const std::array<QString, 4> OrdresTri;

/// Patients the list can hold.
inline constexpr int CapaciteListe = 5001;

/// The main list's query lines (without ORDER BY) and the values bound to them.
struct RequeteListe {
    QStringList lignes;
    QVariantMap params;
};

class ListeCochePatients {
public:
    ListeCochePatients(db::Connection &connexion, const std::array<QString, 4> &captions = CaptionsTriHebdo,
                       const std::array<QString, 4> &ordres = OrdresTri);

    // Set by the window's opener.
    QStringList RequeteDeBase;
    QVariantMap ParametresRequete;
    /// When set, the base query is read again from it at each load (the main
    /// window's current list); RequeteDeBase is then ignored.
    std::function<RequeteListe()> source;
    /// 0: every patient of the query; otherwise only that NOPATIENT.
    int FiltrePatient = 0;
    /// A list of exactly one patient loads it ticked.
    bool CocheSiSeul = true;

    /// Index of the sort order (-1: none, the query's own order).
    int Tri = 0;
    const std::array<QString, 4> Captions;
    const std::array<QString, 4> Ordres;

    // The list: line i shows Lignes[i] for patient Numeros[i] of service Services[i].
    std::vector<int> Numeros;
    QStringList Lignes;
    QStringList Services;
    std::vector<bool> Coches;

    /// (Re)fills the list; every tick dropped (but for a lone patient). Past
    /// CapaciteListe patients the rest is left out and the user warned.
    void Charger();
    void toutCocher(bool coche);
    int count() const { return int(Numeros.size()); }
    /// The ticked patients in list order, with their line text.
    std::vector<PatientCoche> patientsCoches() const;

    /// "NOM PRENOM (chambre)"; a patient without a room reads "NOM PRENOM ()".
    static QString Libelle(const QString &nom, const QString &prenom, const QString &chambre);
    /// Columns of the list in a window of that width: 3, or 4 past 1200 pixels.
    static int Colonnes(int largeurFenetre) { return largeurFenetre > 1200 ? 4 : 3; }

private:
    db::Connection &m_connexion;
};

/// The list as a model: the line texts, and the ticks through Qt::CheckStateRole.
class ModeleListeCoches : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ModeleListeCoches(ListeCochePatients &liste, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// After the list was loaded or its ticks changed.
    void recharge();

private:
    ListeCochePatients &m_liste;
};

/// The widgets of the check list.
class CadreListePatients : public QWidget {
    Q_OBJECT
public:
    CadreListePatients(ListeCochePatients &liste, QWidget *parent = nullptr);

    ListeCochePatients &liste;
    ModeleListeCoches *modele = nullptr;
    QComboBox *ComboTri = nullptr;
    QListView *CBListe = nullptr;
    QPushButton *Button4 = nullptr;   // "&Tout sélectionner"
    QPushButton *Button5 = nullptr;   // "Tout &déselectionner"

    /// What a load does, when the window adds to it (the planning's ticks);
    /// by default the list loads with the drop-down's order.
    std::function<void()> charge;
    /// Loads the list (through the command runner when the user changes the order).
    void ChargerPatient();
    /// 3 or 4 columns for the window's width, sharing the list's width; they
    /// widen to the longest line while the columns the list needs fit its
    /// width, and are as high as the style draws a line. They follow the
    /// list when it is resized or loaded.
    void placeColonnes(int largeurFenetre);
    /// The same with a window's own number of columns, whatever its width
    /// (the history's two): they share the list's width, and widen to the
    /// longest line while the columns the list needs fit it. They follow the
    /// list when it is resized or loaded.
    void placeEnColonnes(int colonnes);
    /// The size the style draws that line at, whole.
    QSize tailleLigne(int ligne) const;

    // What a test or a window reads and changes of the list's lines.
    QString texte(int ligne) const;
    bool coche(int ligne) const;
    void coche(int ligne, bool valeur);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    /// Places the columns again as last asked (placeColonnes or placeEnColonnes), if ever.
    void replace();
    void place(int colonnes);

    int m_largeurFenetre = -1;   // the last width given to placeColonnes
    int m_colonnes = 0;          // the columns given to placeEnColonnes (0: by the window's width)
    bool m_charge = false;
};
