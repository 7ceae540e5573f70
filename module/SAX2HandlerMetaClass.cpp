#include "QELMetaClass.h"
#include "SAX2Handler.h"

QELMetaClass* SAX2Handler::MetaObject()
{
    static QELMetaClass* meta = fct_RetrieveMetaObject("SAX2Handler", TypeOfClass_Implementation,
                                                       QELSAXDefaultHandler::MetaObject(), "QELnull", "Pelorine",
                                                       static_cast<long>(sizeof(SAX2Handler)));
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
