/*
 * Turns system error numbers, and English system messages found in a text, into French sentences
 * for the user. A fixed table pairs each known errno value with a French sentence. systeme looks a
 * number up in that table and appends the system's strerror text in parentheses. systemeCourant
 * does the same for errno. traduire searches a text for each known strerror text and puts the
 * French before it.
 */
#include "catalogue/RaisonsFrancaises.h"

#include <QList>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace RaisonsFrancaises {

namespace {

// One entry of the table: an errno value and its French sentence.
struct Raison
{
    int numero;
    const char16_t *francais;
};

// The failures a user meets with files and folders.
constexpr Raison k_raisons[] = {
    {ENOSPC, u"le disque est plein"},
    {EDQUOT, u"le quota du disque est atteint"},
    {EACCES, u"accès refusé"},
    {EPERM, u"opération non permise"},
    {EROFS, u"le disque est en lecture seule"},
    {ENOENT, u"fichier ou dossier introuvable"},
    {EIO, u"erreur d'entrée-sortie du disque"},
    {EISDIR, u"c'est un dossier"},
    {ENOTDIR, u"un élément du chemin n'est pas un dossier"},
    {ENAMETOOLONG, u"nom de fichier trop long"},
    {EMFILE, u"trop de fichiers ouverts"},
    {ENFILE, u"trop de fichiers ouverts"},
    {EEXIST, u"le fichier existe déjà"},
    {EBUSY, u"le fichier est occupé"},
    {ETXTBSY, u"le fichier est occupé"},
    {EFBIG, u"fichier trop grand"},
    {ENOMEM, u"mémoire insuffisante"},
    {EXDEV, u"le fichier est sur un autre disque"},
    {ELOOP, u"trop de liens symboliques"},
    {ESTALE, u"le disque réseau ne répond plus"},
};

QString anglais(int numero)
{
    // strerror gives text in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(numero));
}

// The system's texts, longest first so that none is found inside another.
const QList<std::pair<QString, QString>> &textes()
{
    // Built once, on the first call.
    static const QList<std::pair<QString, QString>> liste = [] {
        QList<std::pair<QString, QString>> l;
        for (const Raison &r : k_raisons) {
            const QString texte = anglais(r.numero);
            if (!texte.isEmpty())
                l.append({texte, QString::fromUtf16(r.francais)});
        }
        std::sort(l.begin(), l.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        return l;
    }();
    return liste;
}

} // namespace

QString systeme(int numero)
{
    // The first entry with the number wins; a number that is not in the table falls through to the
    // generic sentence below.
    for (const Raison &r : k_raisons) {
        if (r.numero == numero)
            return QString::fromUtf16(r.francais) + u" ("_s + anglais(numero) + u')';
    }
    return u"erreur du système (%1)"_s.arg(anglais(numero));
}

QString systemeCourant()
{
    // errno must still hold the failure's number, so this is called before anything else can set
    // it.
    return systeme(errno);
}

QString traduire(const QString &texte)
{
    QString resultat = texte;
    for (const auto &[anglais, francais] : textes()) {
        for (qsizetype i = resultat.indexOf(anglais); i >= 0;
             i = resultat.indexOf(anglais, i + 1)) {
            // Already given in French, in parentheses after it.
            if (i > 0 && resultat[i - 1] == u'(')
                continue;
            const QString remplacement = francais + u" ("_s + anglais + u')';
            resultat.replace(i, anglais.size(), remplacement);
            // Skips past the inserted text so that the English kept in its parentheses is not
            // matched again. For example, a replacement of 30 characters at i = 5 sets i to 34,
            // and the loop's i + 1 resumes the search at 35, just after it.
            i += remplacement.size() - 1;
        }
    }
    return resultat;
}

} // namespace RaisonsFrancaises
