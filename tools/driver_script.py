"""What the scripts that play levels through the headless driver share: quoting an argument
for a driver script, the order in which a player can reach a level's words, and walking the
node tree of a driver dump."""
import collections


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def solve_order(level):
    """Non-start words in breadth-first order from the start words, and the words no start
    word reaches."""
    words = {w["id"]: w for w in level["words"]}
    starts = [w["id"] for w in level["words"] if w["type"] == "StartWord"]
    seen, queue, order = set(starts), collections.deque(starts), []
    while queue:
        wid = queue.popleft()
        if words[wid]["type"] != "StartWord":
            order.append(wid)
        for n in words[wid]["neighbours"]:
            if n in words and n not in seen:
                seen.add(n)
                queue.append(n)
    unreachable = [wid for wid in words if wid not in seen]
    return order, unreachable


def walk(node):
    """A node of a driver dump and every node below it, depth first."""
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def dump_nodes(dump):
    """Every node of a driver dump (the parsed JSON of `dump FILE`)."""
    return [n for root in dump["roots"] for n in walk(root)]
