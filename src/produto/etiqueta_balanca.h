#pragma once

#include "core/records.h"
#include "produto/produto_model.h"

#include <QString>
#include <optional>

// What a scale's EAN-13 label says, read with the store's label layout.
struct LeituraEtiqueta {
    // What the store's system knows the item by: the item code without its leading zeros
    // (item "0123" is 123 to the staff), or the 13 digits with the value zeroed and the check
    // digit redone. The only code asked for.
    QString chave;
    QString codigoItem;            // as printed, "0123"
    std::optional<double> total;   // R$, when the label carries the total price
    std::optional<double> pesoKg;  // when it carries the weight
};

namespace EtiquetaBalanca {

enum class Tipo {
    naoEtiqueta,  // any other code: looked up as usual
    invalida,     // a label whose check digit fails: not looked up at all
    valida,
};

struct Resultado {
    Tipo tipo = Tipo::naoEtiqueta;
    LeituraEtiqueta leitura;
};

// A label is 13 digits starting with "2" (GS1's restricted-circulation numbers 20-29): "2",
// the item code (layout.digitosCodigo digits), the value in the digits up to the check digit
// (centavos or grams, leading zeros and filler included), the check digit. With the layout off
// nothing is a label.
Resultado ler(const QString& codigo, const LayoutEtiquetaBalanca& layout);

// What the label says, put beside the item's own price: the total or the weight printed on
// it. Sold by the kilo, a total also tells the weight (total / price per kg, to the gram) and
// a weight the total to pay (weight x price per kg, rounded to the centavo).
void aplicar(ProdutoModel& produto, const LeituraEtiqueta& etiqueta);

// Whether a code has the form of a scale's label (13 digits, the first "2", a right check
// digit), whatever the store's layout: what a code not found may be when labels are off.
bool pareceEtiqueta(const QString& codigo);

// The EAN-13 check digit of the first twelve digits.
int digitoVerificador(QStringView doze);

}  // namespace EtiquetaBalanca
