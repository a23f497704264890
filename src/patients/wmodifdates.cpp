/*
 * Holds the date dialog and the routine that writes its result. The dialog only collects input.
 * BtnOkClick checks each ticked box and rewrites it in box format before ending with 1, while
 * Annuler ends with 2. The caller then reads the ticks and dates through Choix into a ChoixDates.
 * AppliqueDates applies that one ChoixDates to the current row, writing each ticked column and its
 * audit line inside a single transaction. The renewal menu fills the renewal box from the start
 * box through DateRenouvellement.
 */
#include "patients/wmodifdates.h"

#include "data/datamodule1.h"
#include "patients/ligneprescription.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

void AppliqueDates(TDatamodule1 &dm, db::Dataset &lignes, const ChoixDates &choix, const QString &nomPatient)
{
    // One entry per date: its tick, the column it goes to, the value, and the audit text that the
    // patient's name and the date follow.
    struct Changement {
        bool coche;
        const char *colonne;
        rtl::TDateTime date;
        const char *libelle;
    };
    // The array order is the order of the writes and of the audit lines: start, end, verification,
    // renewal.
    const Changement changements[4] = {
        {choix.Debut, "DATEDEBUT", choix.DateDebut, "Modification date de début du traitement "},
        {choix.Fin, "DATEFIN", choix.DateFin, "Modification date de fin du traitement "},
        {choix.Verification, "DATEVERIFICATION", choix.DateVerification, "Modification date de vérification "},
        {choix.Renouvellement, "DATERENOUVELLE", choix.DateRenouvelle, "Modification date renouvellement "},
    };

    // The line and its audit lines go together: a failure leaves neither.
    db::Transaction transaction(*lignes.connection());
    // Edit comes before the loop whatever is ticked, so Post always runs on a row in Edit.
    lignes.Edit();
    try {
        for (const Changement &c : changements) {
            if (!c.coche)
                continue;
            lignes.FieldByName(QLatin1String(c.colonne)).setValue(c.date);
            // For the end date, for example, the trace is the label text, then nomPatient, a
            // hyphen and TexteDateBoite of the date.
            dm.AjoutTrace(QString::fromUtf8(c.libelle) + nomPatient + QLatin1Char('-') + TexteDateBoite(c.date));
        }
        lignes.Post();
    } catch (...) {
        // Cancel is called only if the row is still in Edit, since a failing Post may already have
        // changed its state. The error is rethrown to the caller, and the commit below is never
        // reached.
        if (lignes.state() == db::Dataset::State::Edit)
            lignes.Cancel();
        throw;
    }
    try {
        // The commit comes after Post, so the row change and the audit lines from AjoutTrace are
        // committed together.
        transaction.commit();
    } catch (...) {
        // The row was posted in memory but the file keeps the former values: read them again.
        try { lignes.Refresh(); } catch (...) {}
        throw;
    }
}

TFmodifDates::TFmodifDates(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modification des dates"));
    setObjectName(QStringLiteral("FmodifDates"));
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(new QLabel(
        QStringLiteral("Pour modifier toutes les dates des prescriptions de l'ordonnance courante, indiquez :"), this));

    auto *g = new QGridLayout;
    auto coche = [&](const QString &texte, const QString &nom) {
        auto *c = new QCheckBox(texte, this);
        c->setObjectName(nom);
        return c;
    };
    auto boite = [&](const QString &nom, const QString &texte) {
        auto *e = new ui::ChampDate(this);
        e->setText(texte);
        e->setObjectName(nom);
        e->setFixedWidth(120);
        return e;
    };
    // The start and verification boxes open on today's date, while the end and renewal boxes open
    // empty.
    const QString aujourdhui = TexteDateBoite(rtl::Date());
    CBDebut = coche(QStringLiteral("La date de début ordonnance :"), QStringLiteral("CBDebut"));
    JvDateDebut = boite(QStringLiteral("JvDateDebut"), aujourdhui);
    CBFin = coche(QStringLiteral("La date de fin :"), QStringLiteral("CBFin"));
    JVdateFin = boite(QStringLiteral("JVdateFin"), QString());
    CBVerif = coche(QStringLiteral("La date de vérification"), QStringLiteral("CBVerif"));
    JvDateVerif = boite(QStringLiteral("JvDateVerif"), aujourdhui);
    CBRenouv = coche(QStringLiteral("La date de fin d'ordonnance"), QStringLiteral("CBRenouv"));
    JvDateRenouv = boite(QStringLiteral("JvDateRenouv"), QString());

    BtnRenouv = new QPushButton(QStringLiteral("..."), this);
    BtnRenouv->setObjectName(QStringLiteral("BtnRenouv"));
    BtnRenouv->setToolTip(QStringLiteral("Calculer la date de fin par rapport à la date de début"));
    BtnRenouv->setFixedWidth(28);
    MenuRenouv = new QMenu(this);
    MenuRenouv->setObjectName(QStringLiteral("MenuRenouv"));
    // Six entries. Menu index n is what Renouvellement receives, and it accepts 0..5.
    const QStringList entrees = EntreesRenouvellement(6);
    for (int n = 0; n < entrees.size(); ++n)
        connect(MenuRenouv->addAction(entrees.at(n)), &QAction::triggered, this, [this, n] { Renouvellement(n); });
    connect(BtnRenouv, &QPushButton::clicked, this,
            [this] { MenuRenouv->popup(BtnRenouv->mapToGlobal(QPoint(0, BtnRenouv->height()))); });

    g->addWidget(CBDebut, 0, 0);
    g->addWidget(JvDateDebut, 0, 1);
    g->addWidget(CBFin, 1, 0);
    g->addWidget(JVdateFin, 1, 1);
    auto *note = new QLabel(QStringLiteral("Par défaut, pas de date de fin, traitement de fond"), this);
    note->setObjectName(QStringLiteral("LNoteFin"));
    g->addWidget(note, 1, 2, 1, 2);
    g->addWidget(CBVerif, 2, 0);
    g->addWidget(JvDateVerif, 2, 1);
    g->addWidget(CBRenouv, 3, 0);
    g->addWidget(JvDateRenouv, 3, 1);
    g->addWidget(BtnRenouv, 3, 2, Qt::AlignLeft);
    g->setColumnStretch(3, 1);
    principal->addLayout(g);
    principal->addWidget(new QLabel(QStringLiteral("Ne cochez que les dates que vous voulez appliquer"), this));

    auto *boutons = new QHBoxLayout;
    boutons->addStretch(1);
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BtnAnnuler->setObjectName(QStringLiteral("BtnAnnuler"));
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);
    connect(BtnOk, &QPushButton::clicked, this, &TFmodifDates::BtnOkClick);
    // Annuler ends the dialog with 2 and closing the window gives 0, so only 1 means OK to callers
    // testing exec().
    connect(BtnAnnuler, &QPushButton::clicked, this, [this] { done(2); });
}

ChoixDates TFmodifDates::Choix() const
{
    // value_or turns an unreadable or empty box into the 0 that ChoixDates takes as no date.
    auto date = [](const QLineEdit *e) { return LitDateBoite(e->text()).value_or(0.0); };
    ChoixDates c;
    c.Debut = CBDebut->isChecked();
    c.Fin = CBFin->isChecked();
    c.Verification = CBVerif->isChecked();
    c.Renouvellement = CBRenouv->isChecked();
    c.DateDebut = date(JvDateDebut);
    c.DateFin = date(JVdateFin);
    c.DateVerification = date(JvDateVerif);
    c.DateRenouvelle = date(JvDateRenouv);
    return c;
}

void TFmodifDates::Renouvellement(int n)
{
    // An index outside the six menu entries is ignored.
    if (n < 0 || n > 5)
        return;
    const auto debut = LitDateBoite(JvDateDebut->text());
    // A start box that reads as 0 is refused just like an unreadable one.
    if (!debut || *debut == 0) {
        ui::prompts().warning(
            QStringLiteral("Indiquez d'abord une date de début ordonnance correcte (jj/mm/aaaa) pour calculer la "
                           "date de fin d'ordonnance."));
        return;
    }
    // Whether the start box is ticked is not consulted here.
    JvDateRenouv->setText(TexteDateBoite(DateRenouvellement(*debut, n)));
}

void TFmodifDates::BtnOkClick()
{
    struct Boite {
        QCheckBox *coche;
        QLineEdit *date;
        const char *libelle;
    };
    const Boite boites[4] = {{CBDebut, JvDateDebut, "de début ordonnance"},
                             {CBFin, JVdateFin, "de fin"},
                             {CBVerif, JvDateVerif, "de vérification"},
                             {CBRenouv, JvDateRenouv, "de fin d'ordonnance"}};
    // A wrong date is never applied: the dialog stays open on it.
    for (const Boite &b : boites) {
        // Only ticked boxes are checked. An unticked box may hold any text, because Choix turns it
        // into 0 and AppliqueDates skips it.
        if (b.coche->isChecked() && !LitDateBoite(b.date->text())) {
            ui::prompts().warning(QStringLiteral("La date %1 \"%2\" est incorrecte (jj/mm/aaaa).")
                                      .arg(QString::fromUtf8(b.libelle), b.date->text()));
            b.date->setFocus();
            return;
        }
    }
    // The audit lines quote the dates as the boxes then show them.
    for (const Boite &b : boites)
        if (b.coche->isChecked())
            b.date->setText(TexteDateBoite(*LitDateBoite(b.date->text())));
    // 1 is the value callers test as OK.
    done(1);
}
