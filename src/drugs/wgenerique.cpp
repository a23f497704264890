/*
 * Shows a drug's therapeutic and ATC classes beside the generics of its group. The constructor
 * binds the three datasets to the drug base connection and builds the labels and a grid whose
 * model reads Qgenerique. On each show AfficheClasses reads the class codes from the Courant row
 * and looks up their labels through the two parameterised queries, opening and closing each in
 * turn. Qgenerique stays open while the grid shows it and is closed both by done and by the
 * destructor, which deletes the grid and its model first.
 */
#include "drugs/wgenerique.h"

#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "drugs/equivalents.h"
#include "drugs/modelebcb.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFgenerique::TFgenerique(TDataModuleDib &dib, QWidget *parent) : QDialog(parent)
{
    for (db::Dataset *d : {&Qgenerique, &Qclasse, &QclasseATC})
        d->setConnection(&dib.ADOMyConnection);
    Qgenerique.setSql(SqlGeneriques);
    Qclasse.setSql(QStringLiteral("Select * from T_classe\nWhere codeclasse = :code"));
    QclasseATC.setSql(QStringLiteral("Select * from T_classeatc\nWhere codeclasseatc = :code"));

    setWindowTitle(QStringLiteral("Génériques"));
    auto *principal = new QVBoxLayout(this);
    Lreferent = new QLabel(QStringLiteral("Origine :"), this);
    LLibelle = new QLabel(QStringLiteral("Libellé :"), this);
    Lclasse = new QLabel(QStringLiteral("Classe :"), this);
    LclasseAtc = new QLabel(QStringLiteral("Classe ATC :"), this);
    for (QLabel *l : {Lreferent, LLibelle, Lclasse, LclasseAtc}) {
        l->setWordWrap(true);
        principal->addWidget(l);
    }
    QFont gras = LLibelle->font();
    gras.setBold(true);
    LLibelle->setFont(gras);
    auto *aspect = new QHBoxLayout;
    auto *titreAspect = new QLabel(QStringLiteral("Aspect :"), this);
    titreAspect->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    aspect->addWidget(titreAspect);
    Laspect = new QLabel(this);
    Laspect->setWordWrap(true);
    Laspect->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    aspect->addWidget(Laspect, 1);
    principal->addLayout(aspect);

    Modele = new ModeleBcb(&Qgenerique, this);
    Modele->libelleBrut = true;
    // Each pair is a field of Qgenerique and the header shown for it: column 0 is the 7-digit code
    // (width 80), the last, stretched column the label.
    Modele->setColumns({{QStringLiteral("CODECIP"), QStringLiteral("C.I.P 7")},
                        {QStringLiteral("LIBELLEMEDOC"), QStringLiteral("Génériques")}});
    Grille = new QTableView(this);
    Grille->setModel(Modele);
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->hide();
    Grille->setAlternatingRowColors(true);
    // The alternate rows in the colour 15590104 (blue, green, red from high to low).
    QPalette p = Grille->palette();
    p.setColor(QPalette::AlternateBase, QColor(0xD8, 0xE2, 0xED));
    Grille->setPalette(p);
    Grille->setColumnWidth(0, 80);
    Grille->horizontalHeader()->setStretchLastSection(true);
    principal->addWidget(Grille, 1);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnFermer = new QPushButton(QStringLiteral("Fermer"), this);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    boutons->addWidget(BtnFermer);
    principal->addLayout(boutons);
    resize(560, 460);
}

TFgenerique::~TFgenerique()
{
    // The grid and its model go before the query they show.
    delete Grille;
    delete Modele;
    // Closed only once nothing shows it any more.
    Qgenerique.Close();
}

void TFgenerique::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    AfficheClasses();
}

void TFgenerique::AfficheClasses()
{
    // With no current dataset, a closed one or an empty one nothing is looked up and the labels
    // keep their previous text.
    if (!Courant || !Courant->Active() || Courant->IsEmpty())
        return;
    Qclasse.Close();
    // Closed before the parameter is set so that Open runs the query again with the new code.
    Qclasse.setParam(QStringLiteral("code"), Courant->FieldByName(QStringLiteral("CODECLASSE")).asString());
    Qclasse.Open();
    // The decoded label replaces the whole text, the "Classe :" title included; when the code
    // matches no row the label keeps what it had, the title from the constructor or an earlier
    // drug's class.
    if (!Qclasse.IsEmpty())
        Lclasse->setText(DecodeBcb(Qclasse.FieldByName(QStringLiteral("LIBELLECLASSE")).asString()));
    // Closed at once: only the label text is kept.
    Qclasse.Close();
    QclasseATC.Close();
    QclasseATC.setParam(QStringLiteral("code"), Courant->FieldByName(QStringLiteral("CODECLASSEATC")).asString());
    QclasseATC.Open();
    if (!QclasseATC.IsEmpty())
        LclasseAtc->setText(DecodeBcb(QclasseATC.FieldByName(QStringLiteral("LIBELLECLASSEATC")).asString()));
    QclasseATC.Close();
}

void TFgenerique::done(int r)
{
    // Closes the generics whatever the result, so a further show finds Qgenerique closed unless it
    // is reopened.
    Qgenerique.Close();
    QDialog::done(r);
}
