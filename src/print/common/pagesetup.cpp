/*
 * Turns a form's group into its page settings, reading shared workstation settings (printer
 * choice, bins, margins, label height, FprintDialog, Datamodule1) and writing only into the given
 * report. MiseEnPage first applies the printer and copies through AppliqueImprimante. For every
 * group but DroitOubli it then sets the group's output bin when BacParNom accepts it, monochrome
 * from the dossier, duplex for two-sided reports, rounded margins for sheets and labels, and the
 * label height for two groups.
 */
#include "print/common/pagesetup.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/report/printbackend.h"
#include "print/common/printdialog.h"

#include <QCheckBox>

#include <cmath>

std::optional<QString> BacParNom(const QString &nom)
{
    static const QStringList bacs = {
        QStringLiteral("First"), QStringLiteral("Upper"), QStringLiteral("Lower"), QStringLiteral("Middle"),
        QStringLiteral("Manual"), QStringLiteral("Envelope"), QStringLiteral("EnvManual"), QStringLiteral("Auto"),
        QStringLiteral("Tractor"), QStringLiteral("SmallFormat"), QStringLiteral("LargeFormat"),
        QStringLiteral("LargeCapacity"), QStringLiteral("Cassette"), QStringLiteral("Last")};
    // The match is case-sensitive: "first" or "FIRST" gives nothing, and the caller then keeps the
    // form's designed bin.
    if (bacs.contains(nom, Qt::CaseSensitive))
        return nom;
    return std::nullopt;
}

bool ImpressionNB()
{
    // The dossier's own option, as it stands in its one row.
    if (!Datamodule1 || !Datamodule1->ADOConnection1.isOpen())
        return false;
    // A failing query, or a null or invalid value, reads as colour rather than stopping the print.
    try {
        const QVariant v = Datamodule1->ADOConnection1.scalar(QStringLiteral("select IMPRESSIONNB from T_MISC"));
        return v.isValid() && !v.isNull() && v.toLongLong() != 0;
    } catch (...) {
        return false;
    }
}

double HauteurEtiquetteMm()
{
    const double h = Etiquettehauteur == 0.0f ? 28.4 : double(Etiquettehauteur);
    // Rounded to a tenth: 28.46 gives 284.6, rounded to 285, so 28.5.
    return std::round(h * 10.0) / 10.0;
}

void AppliqueImprimante(report::Report &etat)
{
    QString nom = NomImprimanteChoisie;
    // The printer name wins; the index is only a fallback, and an index past the printer list
    // leaves the name empty.
    if (nom.isEmpty() && IndexImprimanteChoisie >= 0) {
        const QStringList imprimantes = report::printBackend().printers();
        if (IndexImprimanteChoisie < imprimantes.size())
            nom = imprimantes.at(IndexImprimanteChoisie);
    }
    etat.printSettings.printerName = nom;
    // Without a dialog object, one copy is printed.
    etat.printSettings.copies = FprintDialog ? FprintDialog->nombreCopies() : 1;
}

void MiseEnPage(report::Report &etat, GroupeEtat groupe, report::Band *detailEtiquette)
{
    AppliqueImprimante(etat);
    // The erasure certificate keeps its designed bin, colour, margins and band heights.
    if (groupe == GroupeEtat::DroitOubli)
        return;

    QString bac;
    switch (groupe) {
    case GroupeEtat::Semainiers:
    case GroupeEtat::SemainiersEtiquettes:
    case GroupeEtat::SupplementMensuel:
        bac = BacEtiquette;
        break;
    case GroupeEtat::CartesEtEtiquettes:
    case GroupeEtat::EtiquettesAVK:
        bac = BacMensuel;
        break;
    default:
        bac = BacParDefaut;
        break;
    }
    if (const auto b = BacParNom(bac))
        etat.printSettings.bin = *b;

    etat.printSettings.greyscale = ImpressionNB();

    // Only this group touches duplex; with no dialog object it is set off.
    if (groupe == GroupeEtat::RapportsRectoVerso)
        etat.printSettings.duplex = FprintDialog && FprintDialog->rectoVerso();

    switch (groupe) {
    case GroupeEtat::Semainiers:
    case GroupeEtat::SemainiersEtiquettes:
    case GroupeEtat::SupplementMensuel:
    case GroupeEtat::CartesEtEtiquettes:
    case GroupeEtat::EtiquettesAVK:
        // The settings are single precision: keep the hundredth of a millimetre.
        etat.page.leftMm = std::round(double(MargeGauche) * 100.0) / 100.0;
        etat.page.topMm = std::round(double(Margehaut) * 100.0) / 100.0;
        break;
    default:
        break;
    }

    if (groupe == GroupeEtat::SemainiersEtiquettes || groupe == GroupeEtat::CartesEtEtiquettes) {
        // The label height goes to the given band, else to the detail band.
        report::Band &bande = detailEtiquette ? *detailEtiquette : etat.detail();
        bande.setHeightMm(HauteurEtiquetteMm());
    }
}
