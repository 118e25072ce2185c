#pragma once

#include <QByteArrayView>
#include <QSize>

namespace Jpeg {

// True when the bytes begin with a JPEG header that libjpeg can read.
bool enTeteLisible(QByteArrayView octets);
// The picture's size its header gives; empty when the bytes do not begin with one libjpeg reads.
QSize taille(QByteArrayView octets);

} // namespace Jpeg
