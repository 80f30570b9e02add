#pragma once
#include "document/model/CQuorvelDocBase.h"

/// The plug-in's document. Unlike the editing application's, discarding it leaves no empty
/// patch behind: a plug-in without its patch has nothing to be.
class CQuorvelDocVST : public CQuorvelDocBase {
public:
    void DeleteContents() override { root.reset(); }
};
