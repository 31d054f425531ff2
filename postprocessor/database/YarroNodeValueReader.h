// Values at many nodes of one model, each from the node's own elements (strains and stresses as
// the evaluation of the mean raw tensor of the elements at the node), with the element reads
// made once for all the nodes asked: a listing, a row of labels or a graph path costs one pass
// over the elements of its nodes instead of one pass over the whole model per node.
//
// The reads are kept per case, attribute and shear flag for the reader's life; it is made for
// one question (a listing, a set of labels) and dropped, so a changed case or setting is never
// answered from an old read.
// Memory: one raw block of the elements at the nodes asked (the whole model when no nodes are
// named) per read kept, and one value per node of each nodal vector read.
//
// It reads through the result loader it is handed (the loader's database parts and nodal vector
// reads); the manager gives its loader to the listings, labels and graphs that make one.
#pragma once

#include "API/core/PZOArray.h"

#include <memory>
#include <vector>

class YarroResultLoader;
class PZYarroResultCase;
struct PZYarroEvaluationSettings;

class YarroNodeValueReader
{
public:
    // nodes: the node indices that will be asked (any order; null: any node of the model).
    YarroNodeValueReader(const YarroResultLoader& loader, int viewModelId, int modelId,
                         const PZYarroEvaluationSettings& settings, const PZIntArray* nodes);
    ~YarroNodeValueReader();
    YarroNodeValueReader(const YarroNodeValueReader&) = delete;
    YarroNodeValueReader& operator=(const YarroNodeValueReader&) = delete;

    // The node's value of the key (static result state, factor 1): the mean of its elements'
    // raw tensors (or its first element's only) evaluated as the first element's, a nodal vector
    // component, or a GENERIC value; 3.4028235e38 when there is none.
    float Value(int node, int resultKey, bool averageOverAll);
    // Whether the element values at the node may be averaged: the elements at the node share
    // their layer count and material, and their thicknesses and axes agree within the settings'
    // deviations.
    bool CanAverage(int node, int stateId, PZYarroResultCase* resultCase, int attribute, int component);

private:
    struct TensorRead;
    struct AverageRead;
    struct NodalRead;
    struct GenericRead;

    const PZIntArray* ElementScope();
    TensorRead* Tensor(int position, int attribute, int component, PZYarroResultCase* resultCase);
    float TensorValue(TensorRead& tensor, int node, int component, bool averageOverAll);

    const YarroResultLoader& m_loader;
    int m_viewModelId;
    int m_modelId;
    const PZYarroEvaluationSettings& m_settings;
    std::vector<int> m_nodes;
    bool m_allNodes;
    bool m_scopeMade = false;
    PZIntArray m_scope;
    std::vector<std::unique_ptr<TensorRead>> m_tensors;
    std::vector<std::unique_ptr<AverageRead>> m_averages;
    std::vector<std::unique_ptr<NodalRead>> m_nodal;
    std::vector<std::unique_ptr<GenericRead>> m_generic;
};
