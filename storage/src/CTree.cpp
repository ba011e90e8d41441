/*
 * Starts a tree as a single childless node keyed Root.
 */
#include "scrivory/CTree.h"

namespace scrivory {

CTree::CTree() : m_Root(std::make_shared<CTreeNode>()) { m_Root->m_sKey = "Root"; }

}  // namespace scrivory
