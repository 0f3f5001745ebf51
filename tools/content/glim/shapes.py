def build(job, tmp):
    raise NotImplementedError

def sources(params, origin=None):
    return []
