#pragma once

#include "Operands.h"
#include "OriginReader.h"

#include <QelXmlTools/Compare.h>

#include <memory>
#include <optional>

// The library's document for an operand, with the reader of its bytes when the tool keeps them.
struct OperandDocument
{
    std::unique_ptr<OriginReader> reader;
    std::optional<qelxml::Document> document;

    explicit OperandDocument(const Operand& operand)
    {
        if (operand.ReadByPath())
        {
            document = qelxml::Document::File(operand.name);
            return;
        }
        reader = std::make_unique<OriginReader>(operand.origin);
        document = qelxml::Document::Reader(*reader, operand.name);
    }
};
