#include "produto/gs1.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace {

// Application identifiers by their first two digits: how many digits the AI itself has
// and, for the element strings of predefined length, the length of the value (0: variable,
// ended by the separator or by the end of the text). Prefixes missing here are not
// assigned, so a text that uses one is not an element string.
struct Prefixo {
    char16_t a, b;
    int digitosAi;
    int comprimentoFixo;
};

constexpr Prefixo kPrefixos[] = {
    {u'0', u'0', 2, 18},  // SSCC
    {u'0', u'1', 2, 14},  // GTIN
    {u'0', u'2', 2, 14},  // GTIN of contained trade items
    {u'1', u'0', 2, 0},   // batch or lot
    {u'1', u'1', 2, 6},   // production date
    {u'1', u'2', 2, 6},   // due date
    {u'1', u'3', 2, 6},   // packaging date
    {u'1', u'5', 2, 6},   // best before
    {u'1', u'6', 2, 6},   // sell by
    {u'1', u'7', 2, 6},   // expiry
    {u'2', u'0', 2, 2},   // variant
    {u'2', u'1', 2, 0},   // serial number
    {u'2', u'2', 2, 0},   // consumer product variant
    {u'2', u'3', 3, 0},   // 235: third-party controlled serial
    {u'2', u'4', 3, 0},   // 240-243: additional identification, customer part, ...
    {u'2', u'5', 3, 0},   // 250-255: secondary serial, GDTI, GLN extension, GCN
    {u'3', u'0', 2, 0},   // variable count
    {u'3', u'1', 4, 6},   // 310n-316n: net weight, length, ...
    {u'3', u'2', 4, 6},   // 320n-329n: net weight (lb), ...
    {u'3', u'3', 4, 6},   // 330n-337n: logistic measures
    {u'3', u'4', 4, 6},   // 340n-349n: logistic measures (imperial)
    {u'3', u'5', 4, 6},   // 350n-357n: area, net volume
    {u'3', u'6', 4, 6},   // 360n-369n: volumes (imperial)
    {u'3', u'7', 2, 0},   // count of trade items
    {u'3', u'9', 4, 0},   // 390n-395n: amounts and prices
    {u'4', u'0', 3, 0},   // 400-403: order numbers, consignment, routing
    {u'4', u'1', 3, 13},  // 410-417: GLNs
    {u'4', u'2', 3, 0},   // 420-427: postal codes, countries
    {u'4', u'3', 4, 0},   // 43nn: addresses
    {u'7', u'0', 4, 0},   // 70nn: NSN, meat cut, expiry time, ...
    {u'7', u'1', 3, 0},   // 710-716: national healthcare reimbursement numbers
    {u'7', u'2', 4, 0},   // 72nn: certification, protocol, healthcare
    {u'8', u'0', 4, 0},   // 80nn: GRAI, GIAI, coupons, ...
    {u'8', u'1', 4, 0},   // 81nn: coupon extensions
    {u'8', u'2', 4, 0},   // 82nn: extended packaging URL
    {u'9', u'0', 2, 0},   // internal, agreed between partners
    {u'9', u'1', 2, 0},   // internal, agreed between partners
    {u'9', u'2', 2, 0},   // internal, agreed between partners
    {u'9', u'3', 2, 0},   // internal, agreed between partners
    {u'9', u'4', 2, 0},   // internal, agreed between partners
    {u'9', u'5', 2, 0},   // internal, agreed between partners
    {u'9', u'6', 2, 0},   // internal, agreed between partners
    {u'9', u'7', 2, 0},   // internal, agreed between partners
    {u'9', u'8', 2, 0},   // internal, agreed between partners
    {u'9', u'9', 2, 0},   // internal, agreed between partners
};

// Symbology identifiers of the GS1 forms a scanner may type before the element string.
const QString kIdentificadoresGs1[] = {
    QStringLiteral("]d2"),  // GS1 DataMatrix
    QStringLiteral("]Q3"),  // GS1 QR Code
    QStringLiteral("]C1"),  // GS1-128
    QStringLiteral("]e0"),  // GS1 DataBar
    QStringLiteral("]J1"),  // GS1 DotCode
};

struct Campo {
    QString ai;
    QString valor;
};

const Prefixo* prefixo(QStringView ai) {
    if (ai.size() < 2)
        return nullptr;
    for (const Prefixo& p : kPrefixos) {
        if (ai.at(0) == QChar(p.a) && ai.at(1) == QChar(p.b))
            return &p;
    }
    return nullptr;
}

bool soDigitos(QStringView texto) {
    for (const QChar c : texto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !texto.isEmpty();
}

// A value as its AI wants it: fixed ones exactly as long and numeric, variable ones not
// empty.
bool valorAceito(const Prefixo& p, QStringView valor) {
    if (p.comprimentoFixo > 0)
        return valor.size() == p.comprimentoFixo && soDigitos(valor);
    return !valor.isEmpty();
}

std::optional<QList<Campo>> lerCru(QStringView texto) {
    QList<Campo> campos;
    qsizetype pos = 0;
    const qsizetype n = texto.size();
    while (pos < n) {
        // Encoders may put a separator after a fixed-length field too.
        if (texto.at(pos) == Gs1::separador) {
            ++pos;
            continue;
        }
        const Prefixo* p = prefixo(texto.mid(pos));
        if (!p || pos + p->digitosAi > n)
            return std::nullopt;
        const QStringView ai = texto.mid(pos, p->digitosAi);
        if (!soDigitos(ai))
            return std::nullopt;
        pos += p->digitosAi;
        qsizetype fim;
        if (p->comprimentoFixo > 0) {
            fim = std::min(n, pos + p->comprimentoFixo);
        } else {
            fim = texto.indexOf(Gs1::separador, pos);
            if (fim < 0)
                fim = n;
        }
        const QStringView valor = texto.mid(pos, fim - pos);
        if (!valorAceito(*p, valor))
            return std::nullopt;
        campos.append({ai.toString(), valor.toString()});
        pos = fim;
    }
    if (campos.isEmpty())
        return std::nullopt;
    return campos;
}

std::optional<QList<Campo>> lerParenteses(const QString& texto) {
    static const QRegularExpression rotulo(QStringLiteral("\\((\\d{2,4})\\)"));
    QList<Campo> campos;
    auto it = rotulo.globalMatch(texto);
    qsizetype esperado = 0;  // where the next AI must start: nothing may come before it
    QString ai;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!ai.isEmpty())
            campos.append({ai, texto.mid(esperado, m.capturedStart() - esperado)});
        else if (m.capturedStart() != 0)
            return std::nullopt;
        ai = m.captured(1);
        esperado = m.capturedEnd();
    }
    if (ai.isEmpty())
        return std::nullopt;
    campos.append({ai, texto.mid(esperado)});
    for (Campo& c : campos) {
        // A separator has no meaning between parentheses.
        c.valor.remove(Gs1::separador);
        const Prefixo* p = prefixo(c.ai);
        if (!p || c.ai.size() != p->digitosAi || !valorAceito(*p, c.valor))
            return std::nullopt;
    }
    return campos;
}

bool digitoVerificadorOk(const QString& gtin) {
    int soma = 0;
    // Weights 3, 1, 3, ... from the digit left of the check digit.
    for (qsizetype i = gtin.size() - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += gtin.at(i).digitValue() * int(peso);
    return (10 - soma % 10) % 10 == gtin.back().digitValue();
}

// YYMMDD. The century follows the GS1 sliding window: up to 49 years ahead, otherwise
// in the past. Day 00 is the month's last day.
std::optional<QDate> data(const QString& valor, QDate hoje) {
    const int yy = valor.left(2).toInt();
    const int mm = valor.mid(2, 2).toInt();
    const int dd = valor.mid(4, 2).toInt();
    int seculo = hoje.year() / 100;
    const int diferenca = yy - hoje.year() % 100;
    if (diferenca >= 51)
        --seculo;
    else if (diferenca <= -50)
        ++seculo;
    const int ano = seculo * 100 + yy;
    if (mm < 1 || mm > 12)
        return std::nullopt;
    const QDate primeiro(ano, mm, 1);
    const QDate d = dd == 0 ? QDate(ano, mm, primeiro.daysInMonth()) : QDate(ano, mm, dd);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

constexpr qsizetype kLoteMaximo = 20;

// A raw element string that lost its separators (or never needed one) starts with AI (01)
// and a GTIN whose check digit holds, and goes on: a plain 16-digit code is not one.
bool comecaComGtin(const QString& texto) {
    return texto.size() > 16 && texto.startsWith(QLatin1String("01")) &&
           soDigitos(QStringView(texto).mid(2, 14)) && digitoVerificadorOk(texto.mid(2, 14));
}

}  // namespace

QString LeituraGs1::codigoBarra() const {
    // Shortest first; the check digit is the same at every length (zeros weigh nothing),
    // but each form is verified as what it claims to be.
    for (const qsizetype comprimento : {8, 12, 13}) {
        const qsizetype zeros = gtin.size() - comprimento;
        if (gtin.size() == 14 && gtin.first(zeros).count(u'0') == zeros &&
            digitoVerificadorOk(gtin.mid(zeros)))
            return gtin.mid(zeros);
    }
    return gtin;
}

namespace Gs1 {

QString semIdentificador(const QString& texto) {
    if (texto.size() >= 3 && texto.at(0) == u']' && texto.at(1).isLetter() &&
        texto.at(1).unicode() < 128 && texto.at(2).isDigit() && texto.at(2).unicode() < 128)
        return texto.mid(3);
    return texto;
}

std::optional<LeituraGs1> ler(const QString& texto, QDate hoje) {
    const QString corpo = semIdentificador(texto);
    const bool identificado = corpo.size() != texto.size();
    const bool identificadorGs1 =
        identificado && std::any_of(std::begin(kIdentificadoresGs1), std::end(kIdentificadoresGs1),
                                    [&](const QString& id) { return texto.startsWith(id); });
    // An EAN-13, a plain DataMatrix or QR: what follows the identifier is the code itself.
    if (identificado && !identificadorGs1)
        return std::nullopt;

    std::optional<QList<Campo>> campos;
    if (corpo.trimmed().startsWith(u'(')) {
        // The human-readable form, as printed under the symbol, may come with spaces between
        // the fields; no AI's value may hold a space.
        QString semEspacos = corpo;
        semEspacos.remove(QRegularExpression(QStringLiteral("\\s")));
        campos = lerParenteses(semEspacos);
    } else if (identificadorGs1 || corpo.contains(separador) || comecaComGtin(corpo)) {
        campos = lerCru(corpo);
    }
    if (!campos)
        return std::nullopt;

    LeituraGs1 leitura;
    for (const Campo& c : *campos) {
        if (c.ai == QLatin1String("01") && leitura.gtin.isEmpty())
            leitura.gtin = c.valor;
        else if (c.ai == QLatin1String("10") && !leitura.lote && c.valor.size() <= kLoteMaximo)
            // A longer batch is no batch GS1 allows: leaving it out beats showing a wrong one.
            leitura.lote = c.valor;
        else if (c.ai == QLatin1String("17") && !leitura.validade)
            // A date that does not exist is left out; the product is still worth a price.
            leitura.validade = data(c.valor, hoje);
        else if (c.ai == QLatin1String("15") && !leitura.consumirAte)
            leitura.consumirAte = data(c.valor, hoje);
    }
    if (leitura.gtin.isEmpty() || !digitoVerificadorOk(leitura.gtin))
        return std::nullopt;
    return leitura;
}

}  // namespace Gs1
