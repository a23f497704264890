/*
 * Keeps the preferences dialog's edits away from the stores until the user confirms them. Each
 * LigneEnEdition wraps the cursor of a one-row table and lays a hash of pending column values over
 * it, so reads return what the user last set and the database is touched only in enregistre.
 * EditionPreferences pairs two such rows, the dossier's misc row and the drug base's param row,
 * with a PostePreferences copy of the workstation settings. Ouvre opens the param cursor that
 * m_param reads, LitPoste refreshes poste, Enregistre checks the input and writes both rows and
 * then the settings, and Annule drops what is pending.
 */
#include "data/editionpreferences.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/report/printbackend.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <QDir>
#include <QFileInfo>

// ---------------------------------------------------------------- one row

bool LigneEnEdition::disponible() const
{
    // A null cursor, left when its module was missing at construction, counts as unavailable, and
    // so does a closed one.
    return m_curseur && m_curseur->Active();
}

// Pending values come before the cursor, and both change and the lookups upper-case the column.
// After change("Impressionnb", true), valeur("IMPRESSIONNB") returns true before anything is
// written.
QVariant LigneEnEdition::valeur(const QString &colonne) const
{
    const auto it = m_attente.constFind(colonne.toUpper());
    if (it != m_attente.constEnd())
        return *it;
    // With no pending value, an unavailable cursor or an empty table gives a null QVariant instead
    // of calling FieldByName.
    if (!disponible() || m_curseur->IsEmpty())
        return QVariant();
    return m_curseur->FieldByName(colonne).value();
}

// Uses the same lookup order as valeur. When the row is unavailable or empty, texte, oui and
// entier fall back to an empty string, false and 0.
QString LigneEnEdition::texte(const QString &colonne) const
{
    const auto it = m_attente.constFind(colonne.toUpper());
    if (it != m_attente.constEnd())
        return it->toString();
    if (!disponible() || m_curseur->IsEmpty())
        return QString();
    return m_curseur->FieldByName(colonne).asString();
}

bool LigneEnEdition::oui(const QString &colonne) const
{
    const auto it = m_attente.constFind(colonne.toUpper());
    if (it != m_attente.constEnd())
        return it->toBool();
    if (!disponible() || m_curseur->IsEmpty())
        return false;
    return m_curseur->FieldByName(colonne).asBoolean();
}

int LigneEnEdition::entier(const QString &colonne) const
{
    const auto it = m_attente.constFind(colonne.toUpper());
    if (it != m_attente.constEnd())
        return it->toInt();
    if (!disponible() || m_curseur->IsEmpty())
        return 0;
    return m_curseur->FieldByName(colonne).asInteger();
}

void LigneEnEdition::change(const QString &colonne, const QVariant &valeur)
{
    // A second change to the same column replaces the first, so only the last value is written.
    m_attente.insert(colonne.toUpper(), valeur);
}

void LigneEnEdition::enregistre()
{
    // With nothing pending or no open cursor, it returns without touching the dataset, so a row
    // the user never changed is not rewritten.
    if (m_attente.isEmpty() || !disponible())
        return;
    db::Dataset &d = *m_curseur;
    try {
        // A table with no row gets one appended; otherwise its existing row is edited in place.
        if (d.IsEmpty())
            d.Append();
        else
            d.Edit();
        // Every pending column is set within the same edit, so one Post writes them together.
        for (auto it = m_attente.constBegin(); it != m_attente.constEnd(); ++it)
            d.FieldByName(it.key()).setValue(*it);
        d.Post();
    } catch (...) {
        // On any failure, whether an unknown column or a refused Post, the open edit or insert is
        // cancelled before rethrowing so the cursor leaves edit mode. The pending hash is kept
        // because the clear below is skipped.
        if (d.state() == db::Dataset::State::Edit || d.state() == db::Dataset::State::Insert)
            d.Cancel();
        throw;
    }
    // Cleared only after a successful Post, so later reads fall through to the row's new values.
    m_attente.clear();
}

void LigneEnEdition::annule()
{
    // The cursor is cancelled only when an edit was left open on it; in any other state nothing is
    // done to the dataset.
    m_attente.clear();
    if (disponible()
        && (m_curseur->state() == db::Dataset::State::Edit || m_curseur->state() == db::Dataset::State::Insert))
        m_curseur->Cancel();
}

// ---------------------------------------------------------------- the three stores

EditionPreferences::EditionPreferences(TDatamodule1 *dossier, TDataModuleDib *dib, settings::KeyStore *reglages)
    : m_dossier(dossier),
      m_dib(dib),
      m_reglages(reglages),
      m_misc(dossier ? &dossier->ADOmisc : nullptr),
      m_param(dib ? &dib->ADOparam : nullptr)
{
}

void EditionPreferences::Ouvre()
{
    // The param cursor is opened only when the drug base module exists and is open, and the cursor
    // is not already active, so a second call does not reopen it.
    if (m_dib && m_dib->Ouverte() && !m_dib->ADOparam.Active()) {
        try {
            // A read failure is told to the user and not rethrown. m_param then stays unavailable,
            // and the dialog builds the controls bound to it disabled.
            m_dib->ADOparam.Open();
        } catch (const db::DbError &e) {
            ui::prompts().error(QStringLiteral("Les paramètres de la pharmacie ne peuvent pas être lus : ")
                                + e.message());
        }
    }

    // A dossier that alerts on missed productions looks three days ahead
    // unless told otherwise.
    if (m_misc.disponible() && !m_dossier->ADOmisc.IsEmpty() && !m_misc.oui(QStringLiteral("NEPASTESTEROUBLI"))
        && m_misc.entier(QStringLiteral("DELAIALERTEOUBLI")) == 0) {
        // This default goes straight to the dataset, not through m_misc, so it is stored even if
        // the dialog is later cancelled.
        db::Dataset &misc = m_dossier->ADOmisc;
        try {
            misc.Edit();
            misc.FieldByName(QStringLiteral("DELAIALERTEOUBLI")).setValue(3);
            misc.Post();
        } catch (const db::DbError &e) {
            // Only Edit can be open here, because the row was checked to exist before editing.
            if (misc.state() == db::Dataset::State::Edit)
                misc.Cancel();
            ui::prompts().error(QStringLiteral("Les options du dossier n'ont pas pu être enregistrées : ")
                                + e.message());
        }
    }
}

void EditionPreferences::LitPoste()
{
    // LitPreferences fills the variables copied below. poste gets its own copy, so the dialog can
    // change it freely until Enregistre copies it back.
    LitPreferences(m_reglages);
    poste.Imprimantepardefaut = Imprimantepardefaut;
    poste.ImprimanteEtiquette = ImprimanteEtiquette;
    poste.ImprimanteMensuel = ImprimanteMensuel;
    poste.BacParDefaut = BacParDefaut;
    poste.BacEtiquette = BacEtiquette;
    poste.BacMensuel = BacMensuel;
    poste.ouvredernierdossier = ouvredernierdossier;
    poste.ExportActif = ExportActif;
    // Same order as PostePreferences::Horaires and as the copy back in Enregistre: index 0 is
    // DebutMatin and index 7 is FinNuit.
    poste.Horaires = {DebutMatin, FinMatin, DebutMidi, FinMidi, DebutSoir, FinSoir, DebutNuit, FinNuit};
    // Held as text so that what the user types, even when invalid, stays as typed until OK; a
    // delay of 250 becomes "250".
    poste.Temporisation = QString::number(TemporisationImprimante);
    poste.ImpressionFeuilleSupplement = ImpressionFeuilleSupplement;
    poste.QuelesHP = QuelesHP;
    poste.NePasImprimerlesHP = NePasImprimerlesHP;
    poste.ImpressionAuBesoinSurAlveole = ImpressionAuBesoinSurAlveole;
}

QStringList EditionPreferences::Imprimantes()
{
    return report::printBackend().printers();
}

const QStringList &EditionPreferences::Bacs()
{
    // Built once, on the first call; the returned reference stays valid for the rest of the run.
    static const QStringList bacs = {
        QStringLiteral("Auto"), QStringLiteral("Cassette"), QStringLiteral("Envelope"), QStringLiteral("EnvManual"),
        QStringLiteral("First"), QStringLiteral("LargeCapacity"), QStringLiteral("LargeFormat"), QStringLiteral("Last"),
        QStringLiteral("Lower"), QStringLiteral("Manual"), QStringLiteral("Middle"), QStringLiteral("SmallFormat"),
        QStringLiteral("Tractor"), QStringLiteral("Upper")};
    return bacs;
}

std::optional<quint16> EditionPreferences::LitTemporisation(const QString &texte)
{
    // Blanks around the number are allowed, so " 42 " gives 42.
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only ASCII digits pass, so "-1", "+5", "2.5" and "1 000" are all refused here before any
    // conversion.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const uint v = t.toUInt(&ok);
    // toUInt fails on values too large for uint, and anything above 65535 is refused too: "65536"
    // gives nullopt while "65535" passes.
    if (!ok || v > 65535)
        return std::nullopt;
    return quint16(v);
}

bool EditionPreferences::ChoisitDossier(Dossier quoi)
{
    // Only the backup folder lives in param; the photo, transfer and export folders live in misc.
    LigneEnEdition &ligne = quoi == Dossier::Sauvegarde ? m_param : m_misc;
    if (!ligne.disponible())
        return false;
    QString colonne, titre;
    switch (quoi) {
    case Dossier::Sauvegarde:
        colonne = QStringLiteral("DESTINATIONSVG");
        titre = QStringLiteral("Emplacement de la sauvegarde");
        break;
    case Dossier::Photos:
        colonne = QStringLiteral("DOSSIERPHOTO");
        titre = QStringLiteral("Dossier par défaut des photos des résidents");
        break;
    case Dossier::Transfert:
        colonne = QStringLiteral("DESTINATION");
        titre = QStringLiteral("Emplacement de destination des sauvegardes");
        break;
    case Dossier::Export:
        colonne = QStringLiteral("DOSSIEREXPORT");
        titre = QStringLiteral("Emplacement du fichier d'exportation");
        break;
    }
    // The folder dialog opens at the column's current value, pending or stored, or at the
    // application folder when that value is empty.
    QString depart = ligne.texte(colonne);
    if (depart.isEmpty())
        depart = RepApplication;
    const auto choisi = ui::fileDialogs().chooseFolder(titre, depart);
    // A cancelled dialog (nullopt) or an empty path leaves the column unchanged.
    if (!choisi || choisi->isEmpty())
        return false;
    // Stored with the platform's separators, so "C:/Sauvegardes" becomes "C:\Sauvegardes" on
    // Windows. It stays pending until Enregistre.
    ligne.change(colonne, QDir::toNativeSeparators(*choisi));
    return true;
}

EditionPreferences::Issue EditionPreferences::Enregistre()
{
    // What was typed is checked before anything is written.
    const auto temporisation = LitTemporisation(poste.Temporisation);
    if (!temporisation) {
        ui::prompts().warning(QStringLiteral("La temporisation imprimante doit être un nombre entier de "
                                             "millisecondes, de 0 à 65535."));
        return Issue::TemporisationRefusee;
    }

    // misc is written before param. If param then fails, misc's changes are already in the
    // database, param's stay pending, and the workstation settings are not written.
    try {
        m_misc.enregistre();
    } catch (const db::DbError &e) {
        ui::prompts().error(QStringLiteral("Les options du dossier n'ont pas pu être enregistrées : ") + e.message());
        return Issue::Echec;
    }
    try {
        m_param.enregistre();
    } catch (const db::DbError &e) {
        ui::prompts().error(QStringLiteral("Les paramètres de la pharmacie n'ont pas pu être enregistrés : ")
                            + e.message());
        return Issue::Echec;
    }

    // Reached only when both rows were written; poste is copied back into the variables that
    // EcritPreferences saves.
    Imprimantepardefaut = poste.Imprimantepardefaut;
    ImprimanteEtiquette = poste.ImprimanteEtiquette;
    ImprimanteMensuel = poste.ImprimanteMensuel;
    BacParDefaut = poste.BacParDefaut;
    BacEtiquette = poste.BacEtiquette;
    BacMensuel = poste.BacMensuel;
    ouvredernierdossier = poste.ouvredernierdossier;
    ExportActif = poste.ExportActif;
    DebutMatin = poste.Horaires[0];
    FinMatin = poste.Horaires[1];
    DebutMidi = poste.Horaires[2];
    FinMidi = poste.Horaires[3];
    DebutSoir = poste.Horaires[4];
    FinSoir = poste.Horaires[5];
    DebutNuit = poste.Horaires[6];
    FinNuit = poste.Horaires[7];
    // The checked number is stored rather than the text, so " 250 " is saved as 250.
    TemporisationImprimante = *temporisation;
    ImpressionFeuilleSupplement = poste.ImpressionFeuilleSupplement;
    QuelesHP = poste.QuelesHP;
    NePasImprimerlesHP = poste.NePasImprimerlesHP;
    ImpressionAuBesoinSurAlveole = poste.ImpressionAuBesoinSurAlveole;
    EcritPreferences(m_reglages);

    // Read after m_misc.enregistre has cleared the pending values, so the value comes from the row
    // as just written.
    if (m_misc.disponible() && m_misc.oui(QStringLiteral("EXPORTPDFACTIF")))
        CreeDossiersPdf();
    // When the application folder is known, the process's current directory is set to it.
    if (!RepApplication.isEmpty())
        QDir::setCurrent(RepApplication);
    return Issue::Enregistre;
}

void EditionPreferences::Annule()
{
    m_misc.annule();
    m_param.annule();
}

bool EditionPreferences::CreeDossiersPdf()
{
    const auto echec = [] {
        ui::prompts().error(QStringLiteral("Impossible de créer le dossier piluliers pour y stocker des données PDF"));
        return false;
    };
    // The dossier's file name without ".vlq", as the PDF copies are filed.
    QString nom = QFileInfo(CheminBase).fileName();
    // chop removes the last four characters, whatever they are: "Maison.vlq" gives "Maison", and a
    // name of four characters or fewer leaves nom empty.
    nom.chop(4);
    // Without an application folder or a dossier name no path can be built, so this fails with the
    // same message.
    if (RepApplication.isEmpty() || nom.isEmpty())
        return echec();
    const QDir application(RepApplication);
    const QString piluliers = application.filePath(QStringLiteral("piluliers"));
    // Each level is created only when it is not already a folder. With RepApplication "/app" and
    // base "Maison.vlq", "/app/piluliers" is made first, then "/app/piluliers/Maison".
    if (!QFileInfo(piluliers).isDir() && !application.mkdir(QStringLiteral("piluliers")))
        return echec();
    if (!QFileInfo(QDir(piluliers).filePath(nom)).isDir() && !QDir(piluliers).mkdir(nom))
        return echec();
    return true;
}
