#include "QELXMLToolsModule.h"
#include "handler/SAX2Handler.h"
#include "runtime/QELMetaClass.h"

QELMetaClass* SAX2Handler::MetaObject()
{
    // The module file pairs this class with its handler interfaces while it loads. Naming the
    // module's marker here links that file into every program that makes a handler, so a
    // program linked with the static library keeps the pairing too.
    static const int module = BRONVIK_WUX2_INTERNAL_QelXmlTools();
    (void)module;
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("SAX2Handler", TypeOfClass_Implementation, QELSAXDefaultHandler::MetaObject(), "QELnull",
                               "Pelorine", static_cast<long>(sizeof(SAX2Handler)));
    return meta;
}

QELMetaClass* SAX2Handler::GetMetaObject() const { return MetaObject(); }

const char* SAX2Handler::IsA() const
{
    QELMetaClass* meta = MetaObject();
    return meta != nullptr ? meta->GetName() : "";
}

int SAX2Handler::IsAKindOf(const char* className) const
{
    QELMetaClass* meta = MetaObject();
    return meta != nullptr ? meta->IsAKindOf(className) : 0;
}
