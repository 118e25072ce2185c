#pragma once

#include <QString>

// What the system and the libraries say of a failure is in English; the user reads French.
namespace RaisonsFrancaises {

// The French sentence for a system error number, the system's own text after it in parentheses
// ("le disque est plein (No space left on device)").
QString systeme(int numero);
// The same for the current errno.
QString systemeCourant();
// A text that holds system messages (a QFile's errorString, an error box's text): each one it
// knows is given in French, its own text after it in parentheses. Other texts are left as they
// are.
QString traduire(const QString &texte);

} // namespace RaisonsFrancaises
