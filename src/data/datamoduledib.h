#pragma once
// The drug-base data module: the connection to the pharmacy's working drug
// base "Myvelmaquorin.dib" in the application folder, its shared cursors,
// the first-use creation from the shipped "VelmaquorinBase.dib", and the
// lookups used across the program (favourite flag, display label, class
// label of a drug code).
//
// The reference table T_BCB stores its codes and labels scrambled (EncodeBcb);
// T_BCBSUPP holds the pharmacy's additions with plain codes. Every lookup
// takes and gives plain codes and labels.

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QString>

#include <functional>
#include <vector>

class TDataModuleDib {
public:
    TDataModuleDib();
    ~TDataModuleDib();
    TDataModuleDib(const TDataModuleDib &) = delete;
    TDataModuleDib &operator=(const TDataModuleDib &) = delete;

    /// Opens the working drug base; does nothing and returns true when it is
    /// open already. On first use the working base is copied from the shipped
    /// one, with a first-use warning. A base that does not match the declared
    /// tables goes through the schema upgrade once, then is opened again. On a
    /// failure, tells the user, leaves the drug base closed and returns false
    /// (the program goes on without it).
    bool Ouvre_Mybase();
    /// Closes the cursors, the second connection, then the working base.
    void Ferme_Mybase();
    bool Ouverte() const { return ADOMyConnection.isOpen(); }

    /// Marks a drug as favourite in the reference table and in the pharmacy's
    /// additions (a row is added there when the code has none). A code absent
    /// from the reference table changes nothing.
    void MedicamentFavoris(const QString &CodeCIP);
    /// Display label of a drug code (CIP 7 or CIP 13): the pharmacy's
    /// substitution label when it gave one for the code, else the reference
    /// label; "?" when the code is found nowhere.
    QString DonneLibelle(const QString &CodeCIP);
    /// Class label (DCI) of a drug code; "" when none.
    QString DonneDCI(const QString &LocCodeCIP);

    /// "<application folder>/Myvelmaquorin.dib".
    static QString CheminMybase();
    /// The shipped base "VelmaquorinBase.dib" in the application folder, found
    /// without regard to case.
    static QString CheminBaseLivree();

    /// The schema upgrade (model file, drug-base file) run when the working
    /// base does not open as declared, at most once per opening; true when it
    /// ran to its end. MiseANiveauBase by default; unset: the failure is
    /// reported as it is.
    std::function<bool(const QString &modele, const QString &base)> MiseANiveau;

    db::Connection ADOMyConnection;       // the working drug base
    db::Connection ADOConnectionDibVide;  // another drug-base file, for the drug-base update

    db::Dataset ADOparam;       // T_PARAM: the one row of pharmacy-wide options
    db::Dataset ADObcb;         // T_BCB
    db::Dataset ADObcbSupp;     // T_BCBSUPP
    db::Dataset ADOGenerique;   // T_GENERIQUE
    db::Dataset ADOClasse;      // T_CLASSE
    db::Dataset ADOClasseATC;   // T_CLASSEATC
    db::Dataset ADOForme;       // T_FORME
    db::Dataset ADOhisto;       // T_HISTOMAJ
    db::Dataset ADOinfos;       // T_INFOS
    db::Dataset ADOArticle;     // T_ARTICLE
    db::Dataset ADOcommande;    // T_COMMANDE
    db::Dataset ADOligneBdc;    // T_LIGNEBDC

    db::Dataset QbcbSupp;       // T_BCBSUPP of a plain code (:code)
    db::Dataset Qbcblibelle;    // T_BCB of a scrambled CIP 7 (:code) or CIP 13 (:code2)
    db::Dataset QmedFavoris;    // T_BCB of a scrambled code (:code)
    db::Dataset Qmedoc;         // T_BCB of a scrambled code (:nopr)
    db::Dataset Qclasse;        // T_CLASSE of a class code (:code)

private:
    /// Checks the open file against the declaration; the first fault found,
    /// or an empty text.
    QString Sonde();
    std::vector<db::Dataset *> Curseurs();
};

/// The one instance, created at start-up and alive for the whole run.
inline TDataModuleDib *DataModuleDib = nullptr;
