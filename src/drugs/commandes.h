#pragma once
// Supply orders of pill-organizer consumables, kept in the drug base: the
// pharmacy's coordinates at the supplier (T_PARAM), the supplier's catalogue
// (T_ARTICLE), the orders (T_COMMANDE) and their lines (T_LIGNEBDC, in
// NOLIGNEBDC order), and what is sent to the supplier: the HTML of an
// order and its subject, sent through EnvoyerEmail. The windows
// (wcommandes.h) only gather input and call this.

#include "platform/rtl/datetime.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db { class Connection; }
namespace ui { class Prompts; }

/// The pharmacy's coordinates at the supplier, the one row of T_PARAM.
struct CoordonneesBdc {
    QString codeClient, nomClient, emailClient, adresse, cp, ville, tel;
    qint64 portSmtp = 0;

    static CoordonneesBdc Lit(db::Connection &dib);
    /// Writes the row; throws with the French reason when code, name or
    /// e-mail is missing or the port is outside 0 to 65535.
    void Ecrit(db::Connection &dib) const;
    /// Code, name and e-mail all filled.
    bool Completes() const;
    /// The reason the coordinates cannot be kept, empty when they can.
    QString Refus() const;
};

struct LigneBdc {
    qint64 noLigne = 0;
    QString code, libelle;
    std::optional<qint64> qte;   // empty until a quantity is typed
};

struct CommandeBdc {
    qint64 noCommande = 0;
    rtl::TDateTime dateCommande = 0;
    QString remarque;
    rtl::TDateTime dateEnvoi = 0;   // 0: not sent
    std::vector<LigneBdc> lignes;   // in NOLIGNEBDC order

    bool Envoyee() const { return dateEnvoi != 0; }
};

/// What the carriage check needs: the first four lines add up to this many boxes at least.
constexpr qint64 FrancoDePort = 3;

/// The "Envoyer" of an order, with what the window asks and tells.
enum class ResultatEnvoi { Envoyee, Abandonnee, Echec };

class Commandes {
public:
    explicit Commandes(db::Connection &dib) : m_dib(dib) {}

    /// A new order of today with one line per catalogue article (catalogue
    /// order), in one transaction; its number.
    qint64 Nouvelle(rtl::TDateTime aujourdhui);
    /// The order and its lines; throws when the order does not exist.
    CommandeBdc Lit(qint64 noCommande);
    /// Deletes the lines then the order, in one transaction; a sent order is
    /// refused (throws).
    void Supprime(qint64 noCommande);
    /// Writes date and remark of the order.
    void EcritEntete(qint64 noCommande, rtl::TDateTime date, const QString &remarque);
    /// Writes one quantity (empty clears it); a negative quantity throws.
    void EcritQuantite(qint64 noLigne, std::optional<qint64> qte);
    /// Marks the order sent at that date and time.
    void MarqueEnvoyee(qint64 noCommande, rtl::TDateTime quand);

    /// The sum of the first four lines' quantities (the carriage check).
    static qint64 TotalFranco(const CommandeBdc &c);
    /// The HTML body sent to the supplier, every text escaped; lines without
    /// a quantity or with 0 left out.
    static QString CorpsHtml(const CommandeBdc &c, const CoordonneesBdc &coord);
    /// "Commande Pharmacie <code> - <name>", on one line.
    static QString Objet(const CoordonneesBdc &coord);

    /// "Envoyer": the questions, the carriage warning, the sending to the
    /// supplier's order address ("serveurs.ini", group "Commandes", value
    /// "adressecommande"), then DATEENVOI and the message. DATEENVOI is the
    /// time `horloge` tells once the mail server has accepted the message,
    /// not the time of the click; a failed sending leaves it as it was.
    /// `envoi` is EnvoyerEmail unless a caller gives another.
    using FonctionEnvoi = std::function<QString(const QString &texte, const QString &de, const QString &a,
                                                const QString &objet, qint64 port)>;
    ResultatEnvoi Envoie(qint64 noCommande, ui::Prompts &prompts, const rtl::Clock &horloge,
                         const FonctionEnvoi &envoi = {});

    /// "Test" of the coordinates window: a test message to the maker's test
    /// address ("adressetest"), then to the pharmacy itself; tells the outcome.
    void EnvoieTest(const CoordonneesBdc &coord, ui::Prompts &prompts, const FonctionEnvoi &envoi = {});

private:
    db::Connection &m_dib;
};
