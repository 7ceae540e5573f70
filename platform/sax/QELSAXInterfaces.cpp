/*
 * Gives the SAX interfaces their single definitions: the ids that QueryInterface compares, the
 * reader's feature and property names, and the meta-class accessors. Each accessor goes through
 * one template, which takes the id and name from the interface class itself and keeps the result
 * for later calls.
 */
#include "runtime/QELMetaClass.h"
#include "sax/QELISAXAttributes.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXErrorHandler.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXLexicalHandler.h"
#include "sax/QELISAXLocator.h"
#include "sax/QELISAXSteppedReader.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "sax/QELSAXXMLReaderOptions.h"

// A namespace-scope const is local to its file by default; the extern declarations in the included
// headers are what let other files link to these ids. The low half of the first field is repeated
// in the last two bytes: 0x5a1e0101 ends in 0x01, 0x01, so a new id must change both places.
const IID IID_QELISAXContentHandler = {0x5a1e0101, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01}};
const IID IID_QELISAXLexicalHandler = {0x5a1e0102, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02}};
const IID IID_QELISAXErrorHandler = {0x5a1e0103, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03}};
const IID IID_QELISAXLocator = {0x5a1e0104, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x04}};
const IID IID_QELISAXAttributes = {0x5a1e0105, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x05}};
const IID IID_QELISAXInputSource = {0x5a1e0106, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x06}};
const IID IID_QELISAXXMLReader = {0x5a1e0107, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x07}};
const IID IID_QELIXMLSAX2Factory = {0x5a1e0108, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x08}};
const IID IID_QELISAXSteppedReader = {0x5a1e0109, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x09}};
// The 0x02 group keeps this class id apart from the interface ids, which use 0x01.
const CLSID CLSID_XML4C_SAX = {0x5a1e0201, 0x7c3d, 0x4e21, {0x9b, 0x10, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01}};

const QELUnicodeString QELSAXXMLReaderOptions::ValidationFeature("http://xml.org/sax/features/validation");
const QELUnicodeString QELSAXXMLReaderOptions::NamespacesFeature("http://xml.org/sax/features/namespaces");
const QELUnicodeString QELSAXXMLReaderOptions::NamespacePrefixFeature("http://xml.org/sax/features/namespace-prefixes");
// A name of the platform's own, hence the urn form rather than an xml.org address.
const QELUnicodeString QELSAXXMLReaderOptions::BytePositionsFeature("urn:qelxmltools:reader:byte-positions");
const QELUnicodeString QELSAXXMLReaderOptions::LexicalHandlerProperty("http://xml.org/sax/properties/lexical-handler");

namespace
{
template <class Interface>
QELMetaClass* InterfaceMeta()
{
    // Each instantiation has its own static, so the lookup runs once per interface, on the first
    // call; C++ makes concurrent first calls wait for it.
    static QELMetaClass* meta = QELRetrieveInterfaceMetaObject(Interface::InterfaceId(), Interface::InterfaceName(),
                                                               QELBaseUnknown::MetaObject());
    return meta;
}
} // namespace

QELMetaClass* QELISAXContentHandler::MetaObject() { return InterfaceMeta<QELISAXContentHandler>(); }
QELMetaClass* QELISAXLexicalHandler::MetaObject() { return InterfaceMeta<QELISAXLexicalHandler>(); }
QELMetaClass* QELISAXErrorHandler::MetaObject() { return InterfaceMeta<QELISAXErrorHandler>(); }
QELMetaClass* QELISAXLocator::MetaObject() { return InterfaceMeta<QELISAXLocator>(); }
QELMetaClass* QELISAXAttributes::MetaObject() { return InterfaceMeta<QELISAXAttributes>(); }
QELMetaClass* QELISAXInputSource::MetaObject() { return InterfaceMeta<QELISAXInputSource>(); }
QELMetaClass* QELISAXXMLReader::MetaObject() { return InterfaceMeta<QELISAXXMLReader>(); }
// Hides the MetaObject inherited from QELISAXXMLReader; InterfaceId and InterfaceName are hidden
// likewise, so the template sees the stepped reader's own.
QELMetaClass* QELISAXSteppedReader::MetaObject() { return InterfaceMeta<QELISAXSteppedReader>(); }
QELMetaClass* QELIXMLSAX2Factory::MetaObject() { return InterfaceMeta<QELIXMLSAX2Factory>(); }
