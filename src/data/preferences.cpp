#include "data/preferences.h"

#include "platform/settings/keystore.h"

void LitPreferences(const settings::KeyStore *) {}
void EcritPreferences(settings::KeyStore *) {}
