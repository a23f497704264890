#pragma once
// The drug-base update: the reference tables of the working drug base
// ("Myvelmaquorin.dib") replaced by those of the shipped base
// ("VelmaquorinBase.dib", downloaded first when asked), without losing what
// the pharmacy added or changed (T_BCBSUPP), after the version steps that
// bring an old dossier's drug data forward (T_MISC.VERSIONBDD: "", "170",
// "173", then "180"). The window `TFmajMedoc` (wmajmedoc.h) asks and shows the
// progress; this does the work.

#include "platform/net/net.h"

#include <QString>

#include <functional>

namespace db { class Connection; }

class MiseAJourMedicaments {
public:
    /// dossier: the open dossier; dib: the working drug base; repApplication:
    /// where the shipped base, the model "Basevide.mdb" and the archive lie.
    MiseAJourMedicaments(db::Connection &dossier, db::Connection &dib, QString repApplication);

    /// Progress of the steps: a text (may be empty) and a position out of a maximum (0: none).
    std::function<void(const QString &texte, int position, int maximum)> progression;
    /// Progress of the download; false cancels it.
    net::Progression progressionTelechargement;
    /// Proxy and certificates of the download.
    net::Options optionsReseau;

    /// The date text of a drug base: LIBELLEMEDOC of its "***" row, "" without one.
    static QString DateBase(db::Connection &dib);

    /// The address of the archive: the host of "serveurs.ini" (group
    /// "MiseAJour", value "serveur", e.g. "http://hote:port") and the fixed
    /// path "/velmaquorin/VelmaquorinBase.zip"; empty when not set up.
    static QString AdresseArchive();

    /// Downloads the archive to "VelmaquorinBase.zip", then puts its
    /// "VelmaquorinBase.dib" in place of the shipped base, only once it
    /// opens, passes the quick check and has its "***" row. Nothing else of
    /// the archive is written. Returns an empty text when the new base is in
    /// place, else the French reason (the base present stays).
    QString DownloadDeLaBase(const QString &url);

    /// The version steps, the reload, then DATEBCB, VERSIONBDD = "180" and the
    /// audit line through `trace`. Throws on failure: each version step and
    /// the reload are each one transaction, rolled back whole.
    void MiseAJourDeLaBase(const std::function<void(const QString &)> &trace = {});

    // The steps, in the order MiseAJourDeLaBase runs them.
    void CopiePersoVersBcbSupp(bool decode);
    void RecupAnciensCodes();
    void CopieSupplementVersAffsaps();
    void RenommeMedicamentsPrescrits();
    void RecopieMedecinOrdonnance();
    void FusionSupplementBcbSupp();
    /// The reference tables emptied and refilled from the shipped base, by
    /// column name; the T_BCB rows of the pharmacy's own codes that the new
    /// base lacks are kept whole; then SauvegardeCodesPersonnels. One
    /// transaction of the drug base.
    void RemplaceTablesBcb();
    void SauvegardeCodesPersonnels();

    QString CheminBaseLivree() const;
    QString CheminModele() const;
    QString CheminArchive() const;

private:
    QString Version();
    void Etape(const QString &texte, int position = 0, int maximum = 0);

    db::Connection &m_dossier;
    db::Connection &m_dib;
    QString m_rep;
};
