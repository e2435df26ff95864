/*
 * Recognises 13-digit scale labels, splits them by the store's layout and completes a product with
 * the printed total or weight. ler checks the form, then the check digit, and only then cuts out
 * the fields; aplicar takes such a reading and derives the missing one of total and weight from
 * the price. The functions keep no state.
 */
#include "produto/etiqueta_balanca.h"

#include <cmath>

namespace EtiquetaBalanca {

namespace {
bool soDigitos(QStringView texto) {
    for (const QChar c : texto) {
        // Only ASCII digits pass; QChar::isDigit would also accept those of other scripts.
        if (c < u'0' || c > u'9')
            return false;
    }
    return !texto.isEmpty();
}

bool vendidoAoQuilo(const QString& unidade) {
    const QString u = unidade.trimmed().toUpper();
    return u == QLatin1String("KG") || u == QLatin1String("KGS");
}
}  // namespace

void aplicar(ProdutoModel& produto, const LeituraEtiqueta& etiqueta) {
    produto.totalEtiqueta = etiqueta.total;
    produto.pesoEtiquetaKg = etiqueta.pesoKg;
    // The printed values are already copied, so items sold by the unit keep them. The price test
    // also prevents a division by zero.
    if (!vendidoAoQuilo(produto.unidade) || !(produto.preco > 0))
        return;
    // 4.48 at 12.99 per kilo is 0.34488, stored as 0.345.
    if (etiqueta.total && !etiqueta.pesoKg)
        produto.pesoEtiquetaKg = std::round(*etiqueta.total / produto.preco * 1000.0) / 1000.0;
    // A weight label: the amount to pay, worked out as the scale does, in whole grams times
    // centavos per kilo, half a centavo rounded up.
    if (etiqueta.pesoKg && !etiqueta.total && *etiqueta.pesoKg >= 0) {
        // 0.345 kg at 12.99 is 345 * 1299 = 448155; adding 500 and dividing gives 448 centavos,
        // 4.48.
        const qint64 gramas = qRound64(*etiqueta.pesoKg * 1000.0);
        const qint64 centavosPorKg = qRound64(produto.preco * 100.0);
        produto.totalEtiqueta = double((gramas * centavosPorKg + 500) / 1000) / 100.0;
    }
}

int digitoVerificador(QStringView doze) {
    int soma = 0;
    // Weights 1, 3, 1, ... from the left of a 12-digit body.
    for (qsizetype i = 0; i < doze.size(); ++i)
        soma += doze.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10;
}

bool pareceEtiqueta(const QString& codigo) {
    return codigo.size() == 13 && codigo.front() == u'2' && soDigitos(codigo) &&
           digitoVerificador(QStringView(codigo).first(12)) == codigo.back().digitValue();
}

Resultado ler(const QString& codigo, const LayoutEtiquetaBalanca& layout) {
    Resultado r;
    if (!layout.ativo || layout.digitosCodigo < 4 || layout.digitosCodigo > 6 ||
        codigo.size() != 13 || codigo.front() != u'2' || !soDigitos(codigo))
        return r;
    if (digitoVerificador(QStringView(codigo).first(12)) != codigo.back().digitValue()) {
        r.tipo = Tipo::invalida;
        return r;
    }
    const int n = layout.digitosCodigo;
    r.tipo = Tipo::valida;
    r.leitura.codigoItem = codigo.mid(1, n);
    // With n = 4 the value is the 7 digits from index 5; with n = 6, 5 digits.
    const qint64 valor = QStringView(codigo).mid(1 + n, 11 - n).toLongLong();
    if (layout.valor == LayoutEtiquetaBalanca::Valor::pesoKg)
        r.leitura.pesoKg = double(valor) / 1000.0;
    else
        r.leitura.total = double(valor) / 100.0;
    if (layout.chave == LayoutEtiquetaBalanca::Chave::codigoItem) {
        qsizetype zeros = 0;
        // Stops before the last digit, so "0000" gives "0" and not an empty key.
        while (zeros < n - 1 && r.leitura.codigoItem.at(zeros) == u'0')
            ++zeros;
        r.leitura.chave = r.leitura.codigoItem.mid(zeros);
    } else {
        // For n = 4, item "0123" gives "201230000000", whose check digit is 8.
        const QString doze = codigo.left(1 + n) + QString(11 - n, u'0');
        r.leitura.chave = doze + QString::number(digitoVerificador(doze));
    }
    return r;
}

}  // namespace EtiquetaBalanca
