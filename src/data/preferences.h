#pragma once
// The workstation settings, mirrored in globals named like their stored keys
// (except TypeSemainier and TypeRapport). LitPreferences loads every one of
// them from the workstation key store, EcritPreferences writes them back.

#include "platform/rtl/datetime.h"

#include <QString>

#include <memory>

namespace settings { class KeyStore; }

inline int ApparenceFenetre = 0;
inline QString Imprimantepardefaut;        // printer of ordinary reports
inline QString ImprimanteEtiquette;        // printer of the weekly sheets
inline QString ImprimanteMensuel;          // printer of monthly / sequential cards and labels
inline QString BacParDefaut;               // output bin of ordinary reports
inline QString BacEtiquette;               // output bin of the weekly sheets
inline QString BacMensuel;                 // output bin of the cards and labels
inline float MargeGauche = 3.0f;           // mm
inline float Margehaut = 8.0f;             // mm
inline float EtiquetteLargeur = 51.1f;     // mm
inline float Etiquettehauteur = 28.4f;     // mm
inline bool ouvredernierdossier = true;
inline bool ExportActif = false;
inline QString AncienDossier;
inline quint16 TypeEtiquette = 1;
inline rtl::TDateTime DebutMatin = 0, FinMatin = 0;
inline rtl::TDateTime DebutMidi = 0, FinMidi = 0;
inline rtl::TDateTime DebutSoir = 0, FinSoir = 0;
inline rtl::TDateTime DebutNuit = 0, FinNuit = 0;
inline quint8 TypeSemainier = 3;           // key TypeSemainierUtilise
inline quint8 TypeRapport = 1;             // key TypeRapportUtilise: 0 weekly, 1 adherence, 2 with aspect
inline int ImportDefaut = 1;
inline QString DossierParDefautImport;
inline bool RemplacerSaisiesEnCours = true;
inline bool AutomatiserHP = true;
inline bool Supprimerfichiersimportes = false;
inline quint16 TemporisationImprimante = 0; // milliseconds before each organizer print job
inline bool ImpressionFeuilleSupplement = false;
inline bool ImpressionAuBesoinSurAlveole = false;
inline bool QuelesHP = false;
inline bool NePasImprimerlesHP = false;
inline quint16 TaillePanelGauche = 475;
inline int OrdrePilulierMensuel = 1;
inline bool ImpressionDirective = false;
inline quint16 ImpressionHPsurEtiqblanche = 0;
inline QString BaseAComparer;

/// Loads every setting from the store (the workstation's own when none is given).
void LitPreferences(const settings::KeyStore *store = nullptr);
/// Writes every setting back to the store (the workstation's own when none is given).
void EcritPreferences(settings::KeyStore *store = nullptr);
