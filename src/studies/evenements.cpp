/*
 * Keeps the event types, works out the study's phase-3 days and runs the two event windows.
 * TFevenements lists the patient's T_evenement rows, newest first. "Nouveau" and "Modifier" open
 * TFdetEve on a copy of an Evenement. Only when that window is accepted does enregistre append or
 * edit the row, post it, refresh the query and select the saved row again. "Supprimer" deletes the
 * row the grid has selected, after a yes/no prompt. The dataset's current row follows the grid's
 * selection, so every button acts on the row the user sees selected.
 */
#include "studies/evenements.h"

#include "data/datamodule1.h"
#include "platform/db/datasetmodel.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "studies/cadresetude.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using rtl::TDateTime;

const std::vector<TypeEvenement> &TypesEvenement()
{
    // Built once on first call. The vector's order is the combo's order, so a combo index maps
    // straight to an entry here. The codes skip from 6 to 25.
    static const std::vector<TypeEvenement> types{
        {1, QStringLiteral("Hospitalisation")},
        {2, QStringLiteral("Recours médecin")},
        {3, QStringLiteral("Effet indésirable relevé par IDE")},
        {4, QStringLiteral("Effet indésirable relevé par patient")},
        {5, QStringLiteral("Modification de traitement")},
        {6, QStringLiteral("Intervention infirmière")},
        {25, QStringLiteral("Autre")},
    };
    return types;
}

int IndexTypeEvenement(int code)
{
    const auto &types = TypesEvenement();
    // Linear search that returns the first match. A type of 0 (never chosen) or any code not in
    // the table gives -1, and setCurrentIndex(-1) then leaves the combo showing nothing.
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].code == code)
            return int(i);
    return -1;
}

PeriodeEtude PeriodeDeLEtude(TDateTime p2Debut, int p2Duree)
{
    const TDateTime debut = rtl::dateOf(p2Debut);
    // dateOf drops the time of day, and fin is the last day itself, not the day after. Example:
    // p2Debut at 45000.6 with 2 weeks gives debut 45000 and fin 45000 + 14 − 1 = 45013.
    return {debut, debut + 7.0 * p2Duree - 1};
}

bool DateDansEtude(TDateTime jour, const PeriodeEtude &periode)
{
    // The time of day is dropped too, so any hour of the last day still counts as inside.
    const TDateTime j = rtl::dateOf(jour);
    return j >= periode.debut && j <= periode.fin;
}

// ---------------------------------------------------------------- the detail

TFdetEve::TFdetEve(const Evenement &evenement, const PeriodeEtude &periode, QWidget *parent)
    : QDialog(parent), DateDebut(periode.debut), DateFin(periode.fin), m_evenement(evenement)
{
    setObjectName(QStringLiteral("TFdetEve"));
    setWindowTitle(QStringLiteral("Evènement"));
    auto *v = new QVBoxLayout(this);
    auto *groupe = new QGroupBox(this);
    auto *f = new QFormLayout(groupe);
    DBDateEven = new ui::ChampDate(groupe, ui::ChampDate::Obligatoire);
    DBDateEven->setObjectName(QStringLiteral("DBDateEven"));
    // A date of 0 means the event has none yet, so the window opens on the period's first day.
    DBDateEven->setDate(rtl::toDate(evenement.date != 0 ? evenement.date : periode.debut));
    DBDateEven->installEventFilter(this);
    f->addRow(QStringLiteral("Date :"), DBDateEven);
    ComboType = new QComboBox(groupe);
    ComboType->setObjectName(QStringLiteral("ComboType"));
    for (const TypeEvenement &t : TypesEvenement())
        ComboType->addItem(t.texte, t.code);
    // An unknown or unchosen type leaves the combo blank, and m_evenement keeps its type until the
    // user picks an item.
    ComboType->setCurrentIndex(IndexTypeEvenement(evenement.type));
    f->addRow(QStringLiteral("Type :"), ComboType);
    DBNotes = new QLineEdit(evenement.notes, groupe);
    DBNotes->setObjectName(QStringLiteral("DBNotes"));
    DBNotes->setMaxLength(255);
    f->addRow(QStringLiteral("&Notes :"), DBNotes);
    v->addWidget(groupe);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setDefault(true);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    v->addLayout(boutons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing a type keeps its text with the event.
    connect(ComboType, &QComboBox::activated, this, [this](int i) {
        const auto &types = TypesEvenement();
        // activated fires only on a user choice; the bounds check turns away -1 and any index past
        // the table.
        if (i >= 0 && i < int(types.size())) {
            m_evenement.type = types[size_t(i)].code;
            m_evenement.libelle = types[size_t(i)].texte;
        }
    });
    DBDateEven->setFocus();
    resize(420, 170);
}

bool TFdetEve::eventFilter(QObject *o, QEvent *e)
{
    // Leaving the box (not for its calendar or another window): what was
    // typed is read first, and the study's period is checked on the date the
    // user gave.
    if (o == DBDateEven && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // The check runs only when the typed text reads as a date, and not when focus goes to the
        // calendar popup or leaves with the window.
        if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason && DBDateEven->valide())
            DateSortie();
    }
    return QDialog::eventFilter(o, e);
}

void TFdetEve::DateSortie()
{
    // The date is only warned about: it stays as typed and is still returned by evenement().
    if (!DateDansEtude(rtl::fromDate(DBDateEven->date()), PeriodeEtude{DateDebut, DateFin}))
        ui::prompts().warning(MessageDateHorsEtude);
}

Evenement TFdetEve::evenement() const
{
    // Type and label come from the copy the combo handler keeps up to date. Date and notes are
    // read from the widgets at the moment of the call.
    Evenement e = m_evenement;
    e.date = rtl::fromDate(DBDateEven->date());
    e.notes = DBNotes->text();
    return e;
}

// ---------------------------------------------------------------- the list

TFevenements::TFevenements(TDatamodule1 &dm, int noPatient, const QString &nomPatient, const PeriodeEtude &periode,
                           QWidget *parent)
    : QDialog(parent), nopatient(noPatient), NomduPatient(nomPatient), m_dm(dm), m_periode(periode),
      m_eve(&dm.ADOConnection1)
{
    setObjectName(QStringLiteral("TFevenements"));
    setWindowTitle(QStringLiteral("Evènements du patient"));
    auto *v = new QVBoxLayout(this);
    QWidget *barre = etude::BarreHaut(this, QStringLiteral("Evènements de ") + NomduPatient, &BtnFermer);
    LabelTitre = barre->findChild<QLabel *>(QStringLiteral("LTitre"));
    v->addWidget(barre);

    auto *boutons = new QHBoxLayout;
    BtnNouveau = new QPushButton(QStringLiteral("Nouveau"), this);
    BtnNouveau->setToolTip(QStringLiteral("Ajouter"));
    BtnModifier = new QPushButton(QStringLiteral("Modifier"), this);
    BtnModifier->setToolTip(QStringLiteral("Modifier la fiche"));
    BtnSupprimer = new QPushButton(QStringLiteral("Supprimer"), this);
    BtnSupprimer->setToolTip(QStringLiteral("Supprimer la fiche"));
    boutons->addWidget(BtnNouveau);
    boutons->addWidget(BtnModifier);
    boutons->addWidget(BtnSupprimer);
    boutons->addStretch();
    v->addLayout(boutons);

    // Sorting by date descending puts the newest event at the top; the patient number is bound as
    // a parameter.
    m_eve.setSql(QStringLiteral("Select * From T_evenement\nwhere Nopatient = :nopat\norder by dateEven desc"));
    m_eve.setParam(QStringLiteral("nopat"), nopatient);
    m_modele = new db::DatasetModel(&m_eve, this);
    m_modele->setColumns({{QStringLiteral("DATEEVEN"), QStringLiteral("Début"), db::DatasetModel::Kind::Date},
                          {QStringLiteral("LIBELLETYPE"), QStringLiteral("Type"), db::DatasetModel::Kind::Text},
                          {QStringLiteral("NOTES"), QStringLiteral("Observations"), db::DatasetModel::Kind::Text}});
    Grille = new QTableView(this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setModel(m_modele);
    etude::StyleGrille(Grille);
    Grille->setColumnWidth(0, 90);
    Grille->setColumnWidth(1, 230);
    v->addWidget(Grille, 1);

    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnNouveau, &QPushButton::clicked, this, &TFevenements::NouveauClick);
    connect(BtnModifier, &QPushButton::clicked, this, &TFevenements::ModifierClick);
    connect(BtnSupprimer, &QPushButton::clicked, this, &TFevenements::SupprimerClick);
    connect(Grille, &QTableView::doubleClicked, this, &TFevenements::ModifierClick);
    // The dataset's cursor follows the grid's selection, so Modifier and Supprimer read and change
    // the selected row.
    connect(Grille->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid())
                    m_modele->moveTo(i.row());
            });

    ui::execute([this] { m_eve.Open(); });
    resize(640, 360);
}

void TFevenements::enregistre(const Evenement &e, bool nouveau)
{
    ui::execute([&] {
        if (nouveau) {
            // A new row gets its patient number here; editing works on the current row, which the
            // grid selection has placed.
            m_eve.Append();
            m_eve.FieldByName(QStringLiteral("NOPATIENT")).setValue(nopatient);
        } else {
            m_eve.Edit();
        }
        m_eve.FieldByName(QStringLiteral("DATEEVEN")).setValue(e.date);
        // Type 0 means no type was chosen. On an edit this keeps the stored TYPEEVEN and
        // LIBELLETYPE; on a new row it leaves them unset.
        if (e.type != 0) {
            m_eve.FieldByName(QStringLiteral("TYPEEVEN")).setValue(e.type);
            m_eve.FieldByName(QStringLiteral("LIBELLETYPE")).setValue(e.libelle);
        }
        m_eve.FieldByName(QStringLiteral("NOTES")).setValue(e.notes);
        // If the post fails, the dataset leaves edit or insert mode before the error goes on, so
        // it is not left half-changed.
        try {
            m_eve.Post();
        } catch (...) {
            m_eve.Cancel();
            throw;
        }
        // The key is taken before Refresh, which can move the cursor. It is then found again and
        // its 1-based record number becomes the grid's 0-based row.
        const qint64 cle = nouveau ? m_eve.LastKey() : m_eve.FieldByName(QStringLiteral("NOEVEN")).asLargeInt();
        m_eve.Refresh();
        m_eve.Locate(QStringLiteral("NOEVEN"), cle);
        Grille->selectRow(m_eve.RecNo() - 1);
    });
}

void TFevenements::NouveauClick()
{
    Evenement e;
    // A new event starts on today's date, which the detail window warns about if today is outside
    // the period.
    e.date = rtl::Date();
    TFdetEve d(e, m_periode, this);
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    enregistre(d.evenement(), true);
}

void TFevenements::ModifierClick()
{
    // Nothing to edit when the query is closed or the patient has no events.
    if (!m_eve.Active() || m_eve.IsEmpty())
        return;
    Evenement e;
    e.date = m_eve.FieldByName(QStringLiteral("DATEEVEN")).asDateTime();
    e.type = m_eve.FieldByName(QStringLiteral("TYPEEVEN")).asInteger();
    e.libelle = m_eve.FieldByName(QStringLiteral("LIBELLETYPE")).asString();
    e.notes = m_eve.FieldByName(QStringLiteral("NOTES")).asString();
    TFdetEve d(e, m_periode, this);
    if (ui::ouvre(d) != QDialog::Accepted)
        return;
    enregistre(d.evenement(), false);
}

void TFevenements::SupprimerClick()
{
    if (!m_eve.Active() || m_eve.IsEmpty())
        return;
    if (!ui::prompts().yesNo(QStringLiteral("Voulez vous supprimer cet évènement ?")))
        return;
    // Deletes the dataset's current row, which the selection handler keeps on the selected grid
    // row.
    ui::execute([this] { m_eve.Delete(); });
}
