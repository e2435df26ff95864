/*
 * Starts record headers with a new UUID and no dates, so BaseService inserts them.
 */
#include "core/base_model.h"

#include "core/text_utils.h"

BaseModel BaseModel::novo() {
    return BaseModel{uuidV1(), std::nullopt, std::nullopt, std::nullopt};
}

void BaseModel::setDataHoraCriado() {
    if (!dataHoraCriado)
        dataHoraCriado = QDateTime::currentDateTime();
}
