/*
 * Lets the user find and repair drug codes used in patients' lines that the drug base lacks.
 * Rechercher fills m_table from the patients' query, and Affiche redraws the grid with entry i on
 * row i, so a grid row index is an index into m_table.Entrees. CreerCode and Reaffecter act on the
 * selected entry; once the repair goes through they remove that entry from the table and redraw.
 * Each button's action runs through ui::execute, and both repairs beep and do nothing without
 * DroitModification.
 */
#include "drugs/wrattrapecode.h"

#include "data/bcb.h"
#include "data/globals.h"
#include "drugs/medicamentsbcb.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wdetbcb.h"
#include "platform/db/ordrenoms.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The grid shows at least this many rows, empty ones included.
constexpr int LignesGrille = 200;
} // namespace

TFrattrapeCode::TFrattrapeCode(TDatamodule1 &dm, TDataModuleDib &dib, const QStringList &requete,
                               const QVariantMap &parametres, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_dib(dib), m_requete(requete), m_parametres(parametres)
{
    setObjectName(QStringLiteral("TFrattrapeCode"));
    setWindowTitle(QStringLiteral("Rattrapage des codes"));
    // With no query given, every patient is searched, ordered by last name and then first name;
    // the parameters are cleared because this query binds none.
    if (m_requete.isEmpty()) {
        m_requete = {QStringLiteral("select * from T_patient"), QStringLiteral("order by ") + db::ParNom(QStringLiteral("nom")) + QLatin1Char(',') + db::ParNom(QStringLiteral("prenom"))};
        m_parametres.clear();
    }
    auto *principal = new QHBoxLayout(this);
    Grille = new QTableWidget(0, 3, this);
    Grille->setHorizontalHeaderLabels({QStringLiteral("CIP7"), QStringLiteral("Libellé"), QStringLiteral("CIP13")});
    Grille->setColumnWidth(0, 119);
    Grille->setColumnWidth(1, 406);
    Grille->setColumnWidth(2, 117);
    Grille->verticalHeader()->hide();
    Grille->verticalHeader()->setDefaultSectionSize(22);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->setMinimumWidth(119 + 406 + 117 + 24);
    principal->addWidget(Grille, 1);

    auto *boutons = new QVBoxLayout;
    BtnRechercher = new QPushButton(QStringLiteral("Rechercher >>>"), this);
    BtnCreer = new QPushButton(QStringLiteral("Créer le code"), this);
    BtnReaffecter = new QPushButton(QStringLiteral("Réaffecter"), this);
    BtnFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    boutons->addWidget(BtnRechercher);
    boutons->addSpacing(12);
    boutons->addWidget(BtnCreer);
    boutons->addWidget(BtnReaffecter);
    boutons->addStretch();
    boutons->addWidget(BtnFermer);
    principal->addLayout(boutons);
    resize(820, 520);
    Affiche();

    connect(BtnRechercher, &QPushButton::clicked, this, [this] { ui::execute([this] { Rechercher(); }); });
    connect(BtnCreer, &QPushButton::clicked, this, [this] { ui::execute([this] { CreerCode(); }); });
    connect(BtnReaffecter, &QPushButton::clicked, this, [this] { ui::execute([this] { Reaffecter(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrattrapeCode::Affiche()
{
    // The current row is read before clearContents and set again afterwards, clamped to the last
    // row, so removing an entry keeps the selection at the same place in the grid.
    const int courante = Grille->currentRow();
    Grille->clearContents();
    const int n = int(m_table.Entrees.size());
    // Rows are padded to at least 200: with 5 entries the grid has 200 rows, of which rows 5 to
    // 199 are empty.
    Grille->setRowCount(std::max(n, LignesGrille));
    for (int i = 0; i < n; ++i) {
        const CodeManquant &e = m_table.Entrees[size_t(i)];
        Grille->setItem(i, 0, new QTableWidgetItem(e.code));
        auto *libelle = new QTableWidgetItem(e.libelle);
        libelle->setToolTip(e.libelle);   // a long label is cut in its column
        Grille->setItem(i, 1, libelle);
        Grille->setItem(i, 2, new QTableWidgetItem(e.code13));
    }
    if (courante >= 0)
        Grille->setCurrentCell(std::min(courante, Grille->rowCount() - 1), 0);
}

int TFrattrapeCode::EntreeChoisie() const
{
    const int r = Grille->currentRow();
    // A selected padding row, or no selection at all, gives -1, so the actions do nothing for it.
    return r >= 0 && r < int(m_table.Entrees.size()) ? r : -1;
}

void TFrattrapeCode::Rechercher()
{
    ui::CurseurAttente attente;
    m_table.Recherche(m_dm, m_dib, m_requete, m_parametres);
    Affiche();
}

void TFrattrapeCode::CreerCode()
{
    const int i = EntreeChoisie();
    if (i < 0)
        return;
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    // The entry is copied rather than referenced because m_table.Retire(i) later changes the
    // entries.
    const CodeManquant e = m_table.Entrees[size_t(i)];
    TFdetBCB d(true, this);
    FicheBcb f;
    f.cip7 = e.code;
    // The entry has a single code, so it goes into both the CIP7 and CIP13 fields that prefill the
    // detail dialog; the user can edit them there before accepting.
    f.cip13 = e.code;
    f.libelle = e.libelle;
    d.setFiche(f);
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    // The entry stays in the list unless the drug was actually added: a cancelled dialog or any
    // other result of AjouteMedicament leaves the table unchanged.
    if (AjouteMedicament(m_dib, d.fiche()) != ResultatAjout::Ajoute)
        return;
    m_table.Retire(i);
    Affiche();
}

void TFrattrapeCode::Reaffecter()
{
    const int i = EntreeChoisie();
    if (i < 0)
        return;
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    const CodeManquant e = m_table.Entrees[size_t(i)];
    TFchoixBCB choix(this, &m_dib);
    choix.Erecherche->setText(e.libelle);
    // The chooser's result must be 1 and its drug query must be open and non-empty; otherwise
    // nothing is pointed anywhere.
    if (ui::ouvre(choix) != 1 || !choix.Qmed.Active() || choix.Qmed.IsEmpty())
        return;
    // The chosen drug's CODECIP goes through DecodeBcb, and then every line with the entry's code
    // is pointed to the result.
    const QString nouveau = DecodeBcb(choix.Qmed.FieldByName(QStringLiteral("CODECIP")).asString());
    ui::CurseurAttente attente;
    ReaffecteCode(m_dm, e.code, nouveau);
    m_table.Retire(i);
    Affiche();
}
