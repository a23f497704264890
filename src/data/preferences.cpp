/*
 * Loads and saves the user's preferences between a key-value store and the application's global
 * variables. LitPreferences reads each key with a default and then applies a few fallbacks;
 * EcritPreferences writes each global back and calls sync last. Both take a store, or create a
 * local one for the length of the call when given null. Integers pass through a range check on
 * reading, reals through ChaineVersReel and FloatToStr, and times through TryStrToTime and
 * TimeToStr.
 */
#include "data/preferences.h"

#include "data/routines.h"
#include "platform/rtl/format.h"
#include "platform/settings/keystore.h"

#include <limits>

namespace {

// Reads an integer and keeps the default when it does not fit the global.
template <typename T>
T readRanged(const settings::KeyStore &s, const QString &name, T def)
{
    // Example: for a quint8 global with default 3, a stored 300 or -1 fails the range test and
    // gives 3, rather than becoming 44 or 255 in the cast.
    const qint64 v = s.readInteger(name, def);
    if (v < qint64(std::numeric_limits<T>::min()) || v > qint64(std::numeric_limits<T>::max()))
        return def;
    return static_cast<T>(v);
}

float readReal(const settings::KeyStore &s, const QString &name, const QString &def)
{
    // The default is given as text, passed to readString as its fallback, so it goes through the
    // same ChaineVersReel conversion as a stored value before being narrowed to float.
    return static_cast<float>(ChaineVersReel(s.readString(name, def)));
}

rtl::TDateTime readTime(const settings::KeyStore &s, const QString &name, const QString &def)
{
    rtl::TDateTime t = 0;
    // A stored time that does not parse falls back to the default text; if that also fails to
    // parse, t stays 0.
    if (rtl::TryStrToTime(s.readString(name, def), t))
        return t;
    rtl::TryStrToTime(def, t);
    return t;
}

void writeReal(settings::KeyStore &s, const QString &name, float v)
{
    // Reals are stored as text, the form readReal reads back through ChaineVersReel.
    s.write(name, rtl::FloatToStr(double(v)));
}

void writeTime(settings::KeyStore &s, const QString &name, rtl::TDateTime v)
{
    // Stored as time text, which readTime parses back with TryStrToTime.
    s.write(name, rtl::TimeToStr(v));
}

} // namespace

void LitPreferences(const settings::KeyStore *store)
{
    // With no store given, a KeyStore is created here; own holds it and destroys it when the
    // function returns, so the pointer is never kept past the call.
    std::unique_ptr<settings::KeyStore> own;
    if (!store) {
        own = std::make_unique<settings::KeyStore>();
        store = own.get();
    }
    const settings::KeyStore &s = *store;

    ApparenceFenetre = readRanged<int>(s, QStringLiteral("ApparenceFenetre"), 0);
    Imprimantepardefaut = s.readString(QStringLiteral("Imprimantepardefaut"));
    ImprimanteEtiquette = s.readString(QStringLiteral("ImprimanteEtiquette"));
    ImprimanteMensuel = s.readString(QStringLiteral("ImprimanteMensuel"));
    BacParDefaut = s.readString(QStringLiteral("BacParDefaut"));
    BacEtiquette = s.readString(QStringLiteral("BacEtiquette"));
    BacMensuel = s.readString(QStringLiteral("BacMensuel"));
    // The monthly printer and tray follow the label ones when they are empty, that is, when none
    // was chosen.
    if (ImprimanteMensuel.isEmpty())
        ImprimanteMensuel = ImprimanteEtiquette;
    if (BacMensuel.isEmpty())
        BacMensuel = BacEtiquette;

    MargeGauche = readReal(s, QStringLiteral("MargeGauche"), QStringLiteral("3"));
    Margehaut = readReal(s, QStringLiteral("Margehaut"), QStringLiteral("8"));
    EtiquetteLargeur = readReal(s, QStringLiteral("EtiquetteLargeur"), QStringLiteral("51.1"));
    Etiquettehauteur = readReal(s, QStringLiteral("Etiquettehauteur"), QStringLiteral("28.4"));
    // A stored 0, or a text that reads as 0, would give a label with no width or height; the
    // default size is put back instead.
    if (EtiquetteLargeur == 0)
        EtiquetteLargeur = 51.1f;
    if (Etiquettehauteur == 0)
        Etiquettehauteur = 28.4f;

    // Only ouvredernierdossier, RemplacerSaisiesEnCours and AutomatiserHP default to true; the
    // other readBool calls default to false.
    ouvredernierdossier = s.readBool(QStringLiteral("ouvredernierdossier"), true);
    ExportActif = s.readBool(QStringLiteral("ExportActif"), false);
    AncienDossier = s.readString(QStringLiteral("AncienDossier"));
    // TypeEtiquette is a quint16, so a negative stored value gives the default 1.
    TypeEtiquette = readRanged<quint16>(s, QStringLiteral("TypeEtiquette"), 1);

    DebutMatin = readTime(s, QStringLiteral("DebutMatin"), QStringLiteral("06:00"));
    FinMatin = readTime(s, QStringLiteral("FinMatin"), QStringLiteral("09:00"));
    DebutMidi = readTime(s, QStringLiteral("DebutMidi"), QStringLiteral("11:00"));
    FinMidi = readTime(s, QStringLiteral("FinMidi"), QStringLiteral("13:59"));
    DebutSoir = readTime(s, QStringLiteral("DebutSoir"), QStringLiteral("18:00"));
    FinSoir = readTime(s, QStringLiteral("FinSoir"), QStringLiteral("19:59"));
    DebutNuit = readTime(s, QStringLiteral("DebutNuit"), QStringLiteral("20:00"));
    FinNuit = readTime(s, QStringLiteral("FinNuit"), QStringLiteral("23:00"));

    // The stored keys carry the suffix Utilise, which EcritPreferences writes under too.
    TypeSemainier = readRanged<quint8>(s, QStringLiteral("TypeSemainierUtilise"), 3);
    TypeRapport = readRanged<quint8>(s, QStringLiteral("TypeRapportUtilise"), 1);
    ImportDefaut = readRanged<int>(s, QStringLiteral("ImportDefaut"), 1);
    DossierParDefautImport = s.readString(QStringLiteral("DossierParDefautImport"));
    RemplacerSaisiesEnCours = s.readBool(QStringLiteral("RemplacerSaisiesEnCours"), true);
    AutomatiserHP = s.readBool(QStringLiteral("AutomatiserHP"), true);
    Supprimerfichiersimportes = s.readBool(QStringLiteral("Supprimerfichiersimportes"), false);
    TemporisationImprimante = readRanged<quint16>(s, QStringLiteral("TemporisationImprimante"), 0);
    ImpressionFeuilleSupplement = s.readBool(QStringLiteral("ImpressionFeuilleSupplement"), false);
    ImpressionAuBesoinSurAlveole = s.readBool(QStringLiteral("ImpressionAuBesoinSurAlveole"), false);
    QuelesHP = s.readBool(QStringLiteral("QuelesHP"), false);
    NePasImprimerlesHP = s.readBool(QStringLiteral("NePasImprimerlesHP"), false);
    // As a quint16, TaillePanelGauche drops back to 475 for a stored value below 0 or above 65535.
    TaillePanelGauche = readRanged<quint16>(s, QStringLiteral("TaillePanelGauche"), 475);
    OrdrePilulierMensuel = readRanged<int>(s, QStringLiteral("OrdrePilulierMensuel"), 1);
    ImpressionDirective = s.readBool(QStringLiteral("ImpressionDirective"), false);
    ImpressionHPsurEtiqblanche = readRanged<quint16>(s, QStringLiteral("ImpressionHPsurEtiqblanche"), 0);
    BaseAComparer = s.readString(QStringLiteral("BaseAComparer"));
}

void EcritPreferences(settings::KeyStore *store)
{
    // Same ownership as in LitPreferences: a local store, when needed, lives until the return.
    std::unique_ptr<settings::KeyStore> own;
    if (!store) {
        own = std::make_unique<settings::KeyStore>();
        store = own.get();
    }
    settings::KeyStore &s = *store;

    // Integers are written as they stand; it is the range check on reading that keeps them within
    // each global's type.
    s.writeInteger(QStringLiteral("ApparenceFenetre"), ApparenceFenetre);
    s.write(QStringLiteral("ImprimantePardefaut"), Imprimantepardefaut);
    s.write(QStringLiteral("ImprimanteEtiquette"), ImprimanteEtiquette);
    s.write(QStringLiteral("ImprimanteMensuel"), ImprimanteMensuel);
    s.write(QStringLiteral("BacPardefaut"), BacParDefaut);
    s.write(QStringLiteral("BacEtiquette"), BacEtiquette);
    s.write(QStringLiteral("BacMensuel"), BacMensuel);
    writeReal(s, QStringLiteral("MargeGauche"), MargeGauche);
    writeReal(s, QStringLiteral("MargeHaut"), Margehaut);
    writeReal(s, QStringLiteral("EtiquetteLargeur"), EtiquetteLargeur);
    writeReal(s, QStringLiteral("EtiquetteHauteur"), Etiquettehauteur);
    s.writeBool(QStringLiteral("ouvredernierdossier"), ouvredernierdossier);
    s.writeBool(QStringLiteral("ExportActif"), ExportActif);
    s.write(QStringLiteral("AncienDossier"), AncienDossier);
    s.writeInteger(QStringLiteral("TyPeEtiquette"), TypeEtiquette);
    writeTime(s, QStringLiteral("DebutMatin"), DebutMatin);
    writeTime(s, QStringLiteral("FinMatin"), FinMatin);
    writeTime(s, QStringLiteral("DebutMidi"), DebutMidi);
    writeTime(s, QStringLiteral("FinMidi"), FinMidi);
    writeTime(s, QStringLiteral("DebutSoir"), DebutSoir);
    writeTime(s, QStringLiteral("FinSoir"), FinSoir);
    writeTime(s, QStringLiteral("DebutNuit"), DebutNuit);
    writeTime(s, QStringLiteral("FinNuit"), FinNuit);
    s.writeInteger(QStringLiteral("TypeSemainierUtilise"), TypeSemainier);
    s.writeInteger(QStringLiteral("TypeRapportUtilise"), TypeRapport);
    s.writeInteger(QStringLiteral("ImportDefaut"), ImportDefaut);
    s.write(QStringLiteral("DossierParDefautImport"), DossierParDefautImport);
    s.writeBool(QStringLiteral("RemplacerSaisiesEnCours"), RemplacerSaisiesEnCours);
    s.writeBool(QStringLiteral("AutomatiserHP"), AutomatiserHP);
    s.writeBool(QStringLiteral("Supprimerfichiersimportes"), Supprimerfichiersimportes);
    s.writeInteger(QStringLiteral("TemporisationImprimante"), TemporisationImprimante);
    s.writeBool(QStringLiteral("ImpressionFeuilleSupplement"), ImpressionFeuilleSupplement);
    s.writeBool(QStringLiteral("ImpressionAuBesoinSurAlveole"), ImpressionAuBesoinSurAlveole);
    s.writeBool(QStringLiteral("QuelesHP"), QuelesHP);
    s.writeBool(QStringLiteral("NePasImprimerlesHP"), NePasImprimerlesHP);
    s.writeInteger(QStringLiteral("TaillePanelGauche"), TaillePanelGauche);
    s.writeInteger(QStringLiteral("OrdrePilulierMensuel"), OrdrePilulierMensuel);
    s.writeBool(QStringLiteral("ImpressionDirective"), ImpressionDirective);
    s.writeInteger(QStringLiteral("ImpressionHPsurEtiqblanche"), ImpressionHPsurEtiqblanche);
    s.write(QStringLiteral("BaseAComparer"), BaseAComparer);
    // sync comes after every write, and before the local store, when one was made, is destroyed on
    // return.
    s.sync();
}
