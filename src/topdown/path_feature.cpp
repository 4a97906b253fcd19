/*
 * Turns a navigation query or a list of points into a path object, has it drawn, and destroys it
 * once it is released. The two logics share the PathFeature on their object and are reached
 * through its events: the creating one answers requests and returns the new path, the drawing one
 * takes a path whose line template is already set. A walker keeps a path alive by holding its
 * position above 0; the late-frame sweep reads that value and removes the path after it drops to 0
 * or below.
 */
#include "topdown/path_feature.h"

#include "core/tools.h"
#include "platform/app/log.h"
#include "platform/assets/asset_database.h"
#include "platform/nav/nav_components.h"
#include "topdown/path_mesh_creator.h"
#include "platform/app/optional_reference.h"

namespace game {

void PathComponent::Describe(platform::TypeBuilder<PathComponent>& t) {
    t.Field("points", &PathComponent::points);
    t.Field("index", &PathComponent::index);
    t.Field("length", &PathComponent::length);
    t.Field("position", &PathComponent::position);
    t.Field("pathLine", &PathComponent::pathLine);
}

void PathSettings::Describe(platform::TypeBuilder<PathSettings>& t) {
    t.Field("pathMeshCreator", &PathSettings::pathMeshCreator);
}

void PathData::Describe(platform::TypeBuilder<PathData>& t) {
    t.Field("paths", &PathData::paths);
}

void PathFeature::Describe(platform::TypeBuilder<PathFeature>& t) {
    t.Field("Settings", &PathFeature::Settings);
    t.Field("Data", &PathFeature::Data);
}

PathFeature* FindPathFeature(platform::Scene& scene) {
    return scene.FindFirst<PathFeature>();
}

// --- making and releasing ----------------------------------------------------------------------

void PathCreateLogic::Describe(platform::TypeBuilder<PathCreateLogic>& t) {
    t.RuntimeField("_pathFeature", &PathCreateLogic::_pathFeature);
}

void PathCreateLogic::OnCreate() {
    PathFeature* feature = GetComponent<PathFeature>();
    _pathFeature = feature;
    if (!feature) {
        platform::log::Error("PathCreateLogic on " + object().name() + ": no PathFeature on the same object");
        return;
    }
    // The list starts empty whatever the component held before, and this comes before the
    // subscriptions so that a path made through the events cannot be wiped by it.
    feature->Data.paths = {};
    feature->Events().GetPathFromNavMesh.Subscribe(this, &PathCreateLogic::GetPathFromNavMesh);
    feature->Events().GetPathFromArray.Subscribe(this, &PathCreateLogic::GetPathFromArray);
}

bool PathCreateLogic::CreatePathNavMesh(platform::Vec3 startPoint, platform::Vec3 endPoint) {
    // The buffer is shared by all queries, so the previous corners go first; otherwise a query
    // that writes nothing could pass the size test below with the last route's corners.
    _navMeshPath.Clear();
    platform::NavMesh::CalculatePath(startPoint, endPoint, platform::NavAllAreas, _navMeshPath);
    // A partial path (to the reachable point nearest the end) is walked too: only its corners count.
    return _navMeshPath.corners.size() > 1;
}

PathComponent* PathCreateLogic::GetPathFromNavMesh(platform::Vec3 startPoint, platform::Vec3 endPoint) {
    if (!CreatePathNavMesh(startPoint, endPoint)) return nullptr;
    // The corners are passed by value, so the path owns its copy and the next query can overwrite
    // the buffer.
    return GetPathFromArray(_navMeshPath.corners);
}

PathComponent* PathCreateLogic::GetPathFromArray(std::vector<platform::Vec3> arrayPoints) {
    PathFeature* feature = _pathFeature.Get();
    // A null return tells the caller that there is nothing to walk; one point has no segment and
    // so no length or heading.
    if (!feature || arrayPoints.size() < 2) return nullptr;
    PathComponent* path = Tools::AddObject<PathComponent>(&object());
    path->object().SetName("Path " + std::to_string(++_made));
    path->length = 0;
    // Sums the segments before the points are moved away below. Corners (0,0,0), (3,0,0), (3,0,4)
    // give 3 + 4 = 7. Writing i + 1 on the left avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < arrayPoints.size(); ++i)
        path->length += platform::Distance(arrayPoints[i], arrayPoints[i + 1]);
    path->points = std::move(arrayPoints);
    // The whole path is still to walk. A start value of 0 would count as released, and the next
    // sweep would destroy the path. The index starts at 1 because points[0] is where the walker
    // stands.
    path->position = 1;
    path->index = 1;
    feature->Data.paths.push_back(path);
    return path;
}

void PathCreateLogic::OnLateFrame() {
    PathFeature* feature = _pathFeature.Get();
    if (!feature) return;
    auto& paths = feature->Data.paths;
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        PathComponent* path = it->Get();
        // A path whose object went with something else (its parent destroyed) is dropped from the
        // list like a released one, so that no walker or sweep ever reaches it again.
        if (path && !path->released()) continue;
        // The raw pointer was read before the erase, so it stays usable for the destroy below.
        // Erasing invalidates the loop's iterator, which is why the method returns after one
        // removal instead of going on.
        paths.erase(it);
        // A null reference means the object is already gone, leaving only the list entry to
        // remove.
        if (path) scene().Destroy(&path->object());
        platform::AssetDatabase::Default().UnloadUnused();
        return;
    }
}

// --- drawing -----------------------------------------------------------------------------------

void PathDrawLogic::Describe(platform::TypeBuilder<PathDrawLogic>& t) {
    t.RuntimeField("_pathFeature", &PathDrawLogic::_pathFeature);
}

void PathDrawLogic::OnCreate() {
    PathFeature* feature = GetComponent<PathFeature>();
    _pathFeature = feature;
    if (platform::Present(feature, this, "PathFeature")) feature->Events().PathDrawLine.Subscribe(this, &PathDrawLogic::PathCreated);
}

void PathDrawLogic::PathCreated(PathComponent* path) {
    if (!path || !path->pathLine) return; // a walker whose settings name no line walks undrawn
    // The line becomes a child of the path's object, so destroying the path removes its strip and
    // arrowhead too.
    platform::Object* line = Tools::AddObject(*path->pathLine, &path->object(), false);
    PathMeshCreator* creator = line ? line->GetComponent<PathMeshCreator>() : nullptr;
    if (!creator) {
        platform::log::Error("PathDrawLogic: the line template of " + path->object().name() +
                             " carries no PathMeshCreator on its root");
        return;
    }
    creator->DrawPath(path);
    // The lift has to follow DrawPath, which sets the arrowhead's world position: moving the line
    // afterwards carries strip and arrowhead up together, from height 0 to 0.1. Lifting first
    // would leave the arrowhead down at the path's own height.
    line->transform().Translate(platform::axis::Up * LineLift, platform::Space::Self);
}

} // namespace game
