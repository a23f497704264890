/*
 * Checks and runs the purge of old prescribed lines and print history, behind a small dialog. The
 * static helpers take today as an argument: DateProposee fills the date field, Refus judges the
 * typed date and confirmation, and MessageFin words the result. PurgerClick calls them in order:
 * the modification right, the date read, Refus, Execute, then the message.
 */
#include "shell/purge.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/db/connection.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The most recent date a purge may reach back to is sixteen days ago.
constexpr int kJoursProtege = 15;

} // namespace

rtl::TDateTime Purge::DateProposee(rtl::TDateTime aujourdhui)
{
    return rtl::dateOf(aujourdhui) - 62;
}

std::optional<QString> Purge::Refus(rtl::TDateTime date, const QString &confirmation, rtl::TDateTime aujourdhui)
{
    // The time of day is dropped. With today at day 100, any date from 85 on is refused and 84 is
    // the latest accepted, sixteen days back. The date is checked before the confirmation, so a
    // too-recent date is reported first.
    if (std::floor(date) >= rtl::dateOf(aujourdhui) - kJoursProtege)
        return QStringLiteral("Date trop proche. Purge impossible");
    // Exact and case-sensitive; the field's three-character limit fits it.
    if (confirmation != QLatin1String("OUI"))
        return QStringLiteral("Il faut confirmer par OUI");
    return std::nullopt;
}

qint64 Purge::Execute(rtl::TDateTime date)
{
    db::Connection &c = m_dm.ADOConnection1;
    // Whole day, so every line ending on the chosen day is included whatever its time part.
    const double d1 = std::floor(date);
    qint64 lignes = 0;
    {
        db::Transaction tr(c);
        // Only this statement's row count is returned; the history rows deleted next are not
        // counted.
        lignes = c.exec(QStringLiteral("delete from T_prescription\n"
                                       "where (datefin <= :d1)\n"
                                       "and (datefin <> 0)\n"
                                       "and (coalesce(numeroordo, '') <> '')"),
                        {d1});
        c.exec(QStringLiteral("delete from T_histoImpression\nwhere (dateimpression <= :d1)"), {d1});
        // Reached only if both deletes succeed; an exception leaves the block before the commit.
        tr.commit();
    }
    // The shared cursor must not show the deleted lines.
    if (m_dm.ADOprescription.Active()) {
        // Reopened only when it was open, so a closed cursor stays closed.
        m_dm.ADOprescription.Close();
        m_dm.ADOprescription.Open();
    }
    return lignes;
}

QString Purge::MessageFin(qint64 suppressions)
{
    return QStringLiteral("La purge est terminée avec %1 suppressions").arg(suppressions);
}

TFpurge::TFpurge(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), travail(dm)
{
    setObjectName(QStringLiteral("TFpurge"));
    setWindowTitle(QStringLiteral("Purge"));
    auto *v = new QVBoxLayout(this);
    auto *texte = new QLabel(QStringLiteral("Vous avez la possibilité d'effacer les anciennes prescriptions afin de gagner "
                                            "de la place et de la rapidité de traitement"),
                             this);
    texte->setWordWrap(true);
    v->addWidget(texte);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Suppression des archives antérieures au :"), this), 0, 0);
    Jvd1 = new ui::ChampDate(this, ui::ChampDate::Obligatoire);
    Jvd1->setObjectName(QStringLiteral("Jvd1"));
    Jvd1->setDate(rtl::toDate(Purge::DateProposee(rtl::Date())));
    g->addWidget(Jvd1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Confirmez en tapant OUI :"), this), 1, 0);
    Eouinon = new QLineEdit(this);
    Eouinon->setObjectName(QStringLiteral("Eouinon"));
    Eouinon->setMaxLength(3);
    g->addWidget(Eouinon, 1, 1);
    v->addLayout(g);

    auto *b = new QHBoxLayout;
    b->addStretch();
    BtnPurger = new QPushButton(QStringLiteral("&Purger"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    // With neither button auto-default, Enter in the date or confirmation field does not press
    // Purger.
    BtnPurger->setAutoDefault(false);
    BtnAnnuler->setAutoDefault(false);
    b->addWidget(BtnPurger);
    b->addWidget(BtnAnnuler);
    v->addLayout(b);

    connect(BtnPurger, &QPushButton::clicked, this, &TFpurge::PurgerClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFpurge::PurgerClick()
{
    // Without the modification right, the click only beeps and reads nothing.
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    rtl::TDateTime date = 0;
    // When ui::execute reports that the date could not be read, the click stops before any check.
    if (!ui::execute([&] { date = rtl::fromDate(Jvd1->dateSaisie()); }))
        return;
    if (const std::optional<QString> refus = Purge::Refus(date, Eouinon->text(), rtl::Date())) {
        ui::prompts().warning(*refus);
        return;
    }
    qint64 n = 0;
    if (!ui::execute([&] { n = travail.Execute(date); }))
        return;
    ui::prompts().warning(Purge::MessageFin(n));
    // The dialog closes only after a completed purge; a refusal or a failure leaves it open for
    // another try.
    accept();
}
